#include "window/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace talvo::window::geometry {
namespace {

// AdjustWindowRect's answer for the standard overlapped style in the
// examples: 8 pixels left and right, 31 above (and 8 below, not counted).
constexpr Frame win10_frame{-8, -31, 8, 8};

CentringInput main_window(double scale, Rect work_area) {
  CentringInput in;
  in.inner_size = LogicalSize{1140, 780};
  in.limits.min_width = 760;
  in.limits.min_height = 520;
  in.scale = scale;
  in.frame = win10_frame;
  in.work_area = work_area;
  return in;
}

TEST(Conversion, RoundsToNearestAndClampsToUnsigned32) {
  struct Case {
    double logical, scale;
    std::uint32_t physical;
  };
  const Case cases[] = {
      {1140, 1.0, 1140},  {1140, 1.5, 1710}, {780, 1.5, 1170},   {760, 1.25, 950},
      {0.5, 1.0, 1},      {0.49, 1.0, 0},    {-10, 1.0, 0},      {5e9, 1.0, 4294967295u},
      {std::nan(""), 1.0, 0}, {std::numeric_limits<double>::infinity(), 2.0, 4294967295u},
  };
  for (const Case& c : cases) EXPECT_EQ(to_physical(c.logical, c.scale), c.physical) << c.logical << " x " << c.scale;
  EXPECT_DOUBLE_EQ(scale_for_dpi(144), 1.5);
  EXPECT_DOUBLE_EQ(scale_for_dpi(0), 1.0) << "an unreadable DPI counts as 96";
}

TEST(Centring, ExamplesOnOneMonitor) {
  // 1920 x 1080 with a 40-pixel taskbar at the bottom.
  const Centring c = centre(main_window(1.0, {0, 0, 1920, 1040}));
  EXPECT_EQ(c.size, (PhysicalSize{1156, 811}));
  EXPECT_EQ(c.physical_position, (Point{382, 114}));
  EXPECT_EQ(c.position, (LogicalPosition{382, 114}));

  // Scale 1.5: the inner size is converted first, the position divided back.
  const Centring hi = centre(main_window(1.5, {0, 0, 2880, 1560}));
  EXPECT_EQ(hi.size, (PhysicalSize{1710 + 16, 1170 + 31}));
  EXPECT_EQ(hi.physical_position, (Point{(2880 - 1726) / 2, (1560 - 1201) / 2}));
  EXPECT_DOUBLE_EQ(hi.position.x, 577 / 1.5);
  EXPECT_DOUBLE_EQ(hi.position.y, 179 / 1.5);

  // The work area's own origin counts (taskbar on the left).
  EXPECT_EQ(centre(main_window(1.0, {60, 0, 1920, 1080})).physical_position, (Point{60 + 352, 134}));
  EXPECT_FALSE(c.fitted_inner || hi.fitted_inner) << "a window that fits keeps its requested size";
}

TEST(Centring, WindowThatDoesNotFitShrinksToTheWorkAreaButNotBelowItsMinimum) {
  // The frame at 144 DPI: 12 left and right, 46 above, 12 below.
  constexpr Frame frame_144{-12, -46, 12, 12};
  struct Case {
    const char* name;
    double scale;
    Rect work_area;
    Point corner;      // physical
    PhysicalSize inner;  // physical, as created
  };
  const Case cases[] = {
      // The rule alone would give y = -41, above the monitor.
      {"1366 x 768, 96 DPI, taskbar below", 1.0, {0, 0, 1366, 728}, {105, 0}, {1140, 689}},
      {"taskbar above", 1.0, {0, 40, 1366, 768}, {105, 40}, {1140, 689}},
      // Fits as a size, but the rule's position (y = 5) would put the bottom
      // border 2 pixels under the taskbar: centred as a whole instead.
      {"tight height", 1.0, {0, 0, 1920, 822}, {382, 1}, {1140, 780}},
      {"too narrow only", 1.0, {0, 0, 1100, 1040}, {0, 110}, {1084, 780}},
      {"1920 x 1080 at 150 %", 1.5, {0, 0, 1920, 1040}, {93, 0}, {1710, 982}},
      // Not even the minimum (1140 x 780 physical) fits in height: the
      // minimum stays and the title bar stays on the screen.
      {"1366 x 768 at 150 %", 1.5, {0, 0, 1366, 728}, {0, 0}, {1342, 780}},
      {"narrower than the minimum", 1.5, {100, 0, 1000, 728}, {100, 0}, {1140, 780}},
  };
  for (const Case& c : cases) {
    CentringInput in = main_window(c.scale, c.work_area);
    if (c.scale != 1.0) in.frame = frame_144;
    const Centring out = centre(in);
    EXPECT_EQ(out.physical_position, c.corner) << c.name;
    ASSERT_TRUE(out.fitted_inner) << c.name;
    EXPECT_EQ(to_physical(*out.fitted_inner, c.scale), c.inner) << c.name;
    EXPECT_DOUBLE_EQ(out.position.x, c.corner.x / c.scale) << c.name;
    EXPECT_DOUBLE_EQ(out.position.y, c.corner.y / c.scale) << c.name;
    // The corner lies on the monitor, so the window is placed there and not
    // at the system's default position.
    const MonitorInfo monitor{{0, 0, c.work_area.right, c.work_area.bottom + 40}, c.scale, 8};
    EXPECT_EQ(choose_monitor({&monitor, 1}, out.position, true), std::optional<std::size_t>{0}) << c.name;
  }

  // Without a minimum the window shrinks to the work area in both directions.
  CentringInput free = main_window(1.0, {0, 0, 640, 480});
  free.limits = {};
  const Centring small = centre(free);
  EXPECT_EQ(small.physical_position, (Point{0, 0}));
  EXPECT_EQ(small.fitted_inner, (LogicalSize{624, 441}));
}

TEST(Centring, SizeLimitsDefaultAndMissingFrame) {
  CentringInput in = main_window(1.0, {0, 0, 1920, 1040});
  in.inner_size = LogicalSize{100, 100};  // below the minimum
  EXPECT_EQ(centre(in).size, (PhysicalSize{776, 551}));
  in.inner_size.reset();  // none requested: 800 x 600 physical
  in.limits = {};
  EXPECT_EQ(centre(in).size, (PhysicalSize{816, 631}));
  in.frame.reset();  // the frame call failed: nothing added
  EXPECT_EQ(centre(in).size, (PhysicalSize{800, 600}));
  in.frame = win10_frame;
  in.decorated = false;
  EXPECT_EQ(centre(in).size, (PhysicalSize{800, 600}));
}

TEST(CreationSize, RequestedOrDefaultLimitedToTheMinimumOnlyAndCutToTheLargestSide) {
  struct Case {
    const char* what;
    std::optional<LogicalSize> requested;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<LogicalSize> fitted;
    double scale;
    PhysicalSize inner;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"default, 96 DPI", none, none, none, none, none, none, 1.0, {800, 600}},
      {"default stays 800 x 600 physical at 1.5", none, none, none, none, none, none, 1.5, {800, 600}},
      {"default grown to a larger minimum", none, 1000, 700, none, none, none, 1.0, {1000, 700}},
      {"requested at the scale factor", LogicalSize{1140, 780}, 760, 520, none, none, none, 1.5, {1710, 1170}},
      {"below the minimum", LogicalSize{300, 200}, 760, 520, none, none, none, 1.0, {760, 520}},
      {"minimum on one side only", LogicalSize{300, 200}, 760, none, none, none, none, 1.0, {760, 200}},
      {"the maximum does not apply", LogicalSize{3000, 2000}, none, none, 1000, 800, none, 1.0, {3000, 2000}},
      {"the centring's fitted size wins", LogicalSize{1140, 780}, 760, 520, none, none, LogicalSize{900, 600}, 2.0,
       {1800, 1200}},
      {"cut to the largest side", LogicalSize{5e9, 2e9}, none, none, none, none, none, 1.0,
       {largest_window_side, largest_window_side}},
      {"cut after the scale factor", LogicalSize{0x30000000, 100}, none, none, none, none, none, 2.0,
       {largest_window_side, 200}},
  };
  for (const Case& c : cases) {
    SizeLimits limits;
    limits.min_width = c.min_width;
    limits.min_height = c.min_height;
    limits.max_width = c.max_width;
    limits.max_height = c.max_height;
    EXPECT_EQ(creation_inner_size(c.requested, limits, c.fitted, c.scale), c.inner) << c.what;
  }
}

TEST(MonitorChoice, FirstContainingMonitorWithFrameAllowance) {
  const std::vector<MonitorInfo> monitors{
      {{0, 0, 1920, 1080}, 1.0, 8},
      {{1920, 0, 1920 + 2880, 1620}, 1.5, 12},
  };
  struct Case {
    LogicalPosition position;
    bool decorated;
    std::optional<std::size_t> monitor;
  };
  const Case cases[] = {
      {{382, 114}, true, 0},
      {{1920, 1080}, true, 0},       // edges are inclusive
      {{-8, 100}, true, 0},          // up to the frame thickness to the left
      {{-9, 100}, true, std::nullopt},
      {{-8, 100}, false, std::nullopt},  // no frame, no allowance
      {{105, -41}, true, std::nullopt},  // above the monitor: system default position
      {{2000, 100}, true, 1},        // 2000 x 1.5 = 3000 lies on the second monitor only
      {{1300, 100}, true, 0},        // the first monitor in enumeration order wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_monitor(monitors, c.position, c.decorated), c.monitor) << c.position.x << "," << c.position.y;
}

TEST(TrackSize, MinimumAtTheScaleFactorWithSystemFallback) {
  const PhysicalSize system{136, 39};
  EXPECT_EQ(track_inner_size(760, 520, 1.5, system), (PhysicalSize{1140, 780}));
  EXPECT_EQ(track_inner_size(760, 520, 1.0, system), (PhysicalSize{760, 520}));
  EXPECT_EQ(track_inner_size(760, std::nullopt, 1.0, system), (PhysicalSize{760, 39}));
  EXPECT_EQ(track_inner_size(std::nullopt, std::nullopt, 2.0, system), system);
  EXPECT_EQ(outer_size({1140, 780}, {-12, -46, 12, 12}), (PhysicalSize{1164, 838}));
}

// A two-monitor desktop for the DPI change: 1920 x 1080 at the origin and
// a second one to its right.
constexpr Rect left_monitor{0, 0, 1920, 1080};
constexpr Rect right_monitor{1920, 0, 1920 + 2880, 1620};

std::uintptr_t monitor_of(const Rect& r) {
  // The monitor with the larger share of the rectangle, as MonitorFromRect.
  const auto share = [&](const Rect& m) {
    const std::int64_t w = std::max(0, std::min(r.right, m.right) - std::max(r.left, m.left));
    const std::int64_t h = std::max(0, std::min(r.bottom, m.bottom) - std::max(r.top, m.top));
    return w * h;
  };
  const auto a = share(left_monitor), b = share(right_monitor);
  if (a == 0 && b == 0) return 0;
  return a >= b ? 1 : 2;
}

DpiChangeInput drag_to_144() {
  DpiChangeInput in;
  in.old_scale = 1.0;
  in.new_scale = 1.5;
  in.client = {1140, 780};
  in.suggested = {1800, 100, 1800 + 1734, 100 + 1216};
  in.frame = Frame{-12, -46, 12, 12};
  in.drag_full_windows = true;
  in.current_monitor = 2;
  in.monitor_of_rect = monitor_of;
  in.monitor_rect = [](std::uintptr_t m) -> std::optional<Rect> {
    if (m == 1) return left_monitor;
    if (m == 2) return right_monitor;
    return std::nullopt;
  };
  return in;
}

TEST(DpiChange, InnerSizeFollowsTheScaleUnlessKeptPhysical) {
  struct Case {
    const char* name;
    void (*change)(DpiChangeInput&);
    PhysicalSize inner;
  };
  const Case cases[] = {
      {"windows 10, live dragging", [](DpiChangeInput&) {}, {1710, 1170}},
      {"maximized", [](DpiChangeInput& in) { in.maximized = true; }, {1140, 780}},
      {"full screen", [](DpiChangeInput& in) { in.fullscreen = true; }, {1140, 780}},
      {"live dragging off", [](DpiChangeInput& in) { in.drag_full_windows = false; }, {1140, 780}},
      {"live dragging unreadable", [](DpiChangeInput& in) { in.drag_full_windows.reset(); }, {1140, 780}},
  };
  for (const Case& c : cases) {
    DpiChangeInput in = drag_to_144();
    c.change(in);
    const DpiChange out = dpi_change(in);
    EXPECT_FALSE(out.ignored) << c.name;
    EXPECT_EQ(out.inner, c.inner) << c.name;
  }
}

TEST(DpiChange, SameScaleWithinEpsilonIsIgnored) {
  DpiChangeInput in = drag_to_144();
  in.new_scale = in.old_scale + std::numeric_limits<double>::epsilon() / 2;
  EXPECT_TRUE(dpi_change(in).ignored);
}

TEST(DpiChange, RectangleOnWindows11IsTheSuggestedOne) {
  DpiChangeInput in = drag_to_144();
  in.windows11 = true;
  EXPECT_EQ(dpi_change(in).window, in.suggested);
}

TEST(DpiChange, RectangleFramesTheNewInnerSizeAtTheSuggestedCorner) {
  const DpiChange out = dpi_change(drag_to_144());
  EXPECT_EQ(out.window, (Rect{1800, 100, 1800 + 1710 + 24, 100 + 1170 + 58}));
  DpiChangeInput failed = drag_to_144();
  failed.frame.reset();  // no frame: margins 0, the inner size alone
  EXPECT_EQ(dpi_change(failed).window, (Rect{1800, 100, 1800 + 1710, 100 + 1170}));
}

TEST(DpiChange, CursorKeepsItsRelativeHorizontalPositionWhileDragging) {
  DpiChangeInput in = drag_to_144();
  in.user_moving = true;
  in.cursor = {1800 + 867, 120};  // half-way across the suggested rectangle
  const Rect r = dpi_change(in).window;
  EXPECT_EQ(r.width(), 1734);
  EXPECT_EQ(r.left, 1800 + 867 - 867);
  in.cursor = {1800 + 1734 / 4, 120};
  const Rect q = dpi_change(in).window;
  EXPECT_EQ(q.left, static_cast<std::int32_t>(std::lround(in.cursor.x - 0.25 * 1734)));
}

TEST(DpiChange, RectangleIsNudgedBackOntoTheCurrentMonitor) {
  DpiChangeInput in = drag_to_144();
  // Most of the new rectangle would lie on the left monitor.
  in.suggested = {100, 100, 100 + 1734, 100 + 1216};
  const Rect r = dpi_change(in).window;
  EXPECT_EQ(monitor_of(r), 2u);
  EXPECT_EQ(r.top, 100) << "moved sideways only";
  Rect one_less = r;
  one_less.left -= 1;
  one_less.right -= 1;
  EXPECT_EQ(monitor_of(one_less), 1u) << "moved no further than needed";
}

}  // namespace
}  // namespace talvo::window::geometry
