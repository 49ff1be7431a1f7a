/*
 * Converts between logical units and physical pixels, and builds on that to size and centre a new
 * window, pick its monitor and work out its rectangle after a DPI change. A scale is physical
 * pixels per logical unit. Frame margins are signed offsets from the inner rectangle, so a left or
 * top border is negative and right - left is the width the frame adds. Frame sums are done in 64
 * bits. Monitor lookups during a DPI change go through callbacks in the input.
 */
#include "window/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvo::window::geometry {
namespace {

// Exactly representable as a double, so the comparison in to_physical is exact.
constexpr double max_u32 = 4294967295.0;

std::int32_t clamp_i32(std::int64_t v) noexcept {
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

Rect offset_rect(Rect r, std::int32_t dx, std::int32_t dy) noexcept {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// A DPI of 0 counts as the base DPI and gives 1.0, so later divisions by the scale stay valid.
double scale_for_dpi(std::uint32_t dpi) noexcept {
  return (dpi == 0 ? base_dpi : static_cast<double>(dpi)) / base_dpi;
}

// Rounds halves away from zero (333 * 1.5 = 499.5 gives 500) and saturates, because converting an
// out-of-range double to an integer is undefined.
std::uint32_t to_physical(double logical, double scale) noexcept {
  const double v = std::round(logical * scale);
  if (!(v > 0)) return 0;  // also NaN
  if (v >= max_u32) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

PhysicalSize to_physical(LogicalSize size, double scale) noexcept {
  return {to_physical(size.width, scale), to_physical(size.height, scale)};
}

// Keeps the fraction, so converting back at the same scale finds the same pixel: 500 / 1.5 =
// 333.33, and times 1.5 is 500 again. The scale must not be zero.
double to_logical(std::uint32_t physical, double scale) noexcept {
  return static_cast<double>(physical) / scale;
}

LogicalSize to_logical(PhysicalSize size, double scale) noexcept {
  return {to_logical(size.width, scale), to_logical(size.height, scale)};
}

std::int32_t to_physical_coordinate(double logical, double scale) noexcept {
  const double v = std::round(logical * scale);
  // NaN fails both range checks below and would reach the cast, so it is caught first.
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// Maximums are applied after minimums and win a conflict: minimum 500 with maximum 400 gives 400.
LogicalSize clamp_size(LogicalSize size, const SizeLimits& limits) noexcept {
  if (limits.min_width && size.width < *limits.min_width) size.width = *limits.min_width;
  if (limits.min_height && size.height < *limits.min_height) size.height = *limits.min_height;
  if (limits.max_width && size.width > *limits.max_width) size.width = *limits.max_width;
  if (limits.max_height && size.height > *limits.max_height) size.height = *limits.max_height;
  return size;
}

PhysicalSize creation_inner_size(std::optional<LogicalSize> requested, const SizeLimits& limits,
                                 std::optional<LogicalSize> fitted, double scale) noexcept {
  LogicalSize logical;
  // A fitted size is taken as it is, without applying the limits again.
  if (fitted) {
    logical = *fitted;
  } else {
    SizeLimits min_only;
    min_only.min_width = limits.min_width;
    min_only.min_height = limits.min_height;
    // The default is 800 x 600 physical pixels: at scale 1.5 it becomes 533.3 x 400 logical and
    // converts back to 800 x 600 unless a minimum raises it.
    logical = clamp_size(requested.value_or(to_logical(PhysicalSize{800, 600}, scale)), min_only);
  }
  const PhysicalSize inner = to_physical(logical, scale);
  // The cap applies to physical pixels, so it has to follow the scaling.
  return {std::min(inner.width, largest_window_side), std::min(inner.height, largest_window_side)};
}

Centring centre(const CentringInput& input) noexcept {
  const LogicalSize requested = input.inner_size.value_or(to_logical(PhysicalSize{800, 600}, input.scale));
  const PhysicalSize inner = to_physical(clamp_size(requested, input.limits), input.scale);

  // With margins -8, -31, 8, 8 the frame adds 16 to the width and 39 to the height; an undecorated
  // window adds nothing.
  const Frame frame = input.decorated ? input.frame.value_or(Frame{}) : Frame{};
  const std::int64_t frame_width = static_cast<std::int64_t>(frame.right) - frame.left;
  const std::int64_t frame_height = static_cast<std::int64_t>(frame.bottom) - frame.top;
  // Left and right frame, and the title bar above; the bottom border is
  // left out of the allowance.
  const std::int64_t width = inner.width + frame_width;
  const std::int64_t height = inner.height - static_cast<std::int64_t>(frame.top);

  const Rect& wa = input.work_area;
  // 32-bit signed arithmetic; the division truncates toward zero.
  const std::int32_t w = clamp_i32(width);
  const std::int32_t h = clamp_i32(height);
  // Example: an 800 x 600 inner size with that frame is 816 x 631 here, so a 1920 x 1040 work area
  // at the origin gives x = 552 and y = 204.
  std::int64_t x = clamp_i32((static_cast<std::int64_t>(wa.width()) - w) / 2 + wa.left);
  std::int64_t y = clamp_i32((static_cast<std::int64_t>(wa.height()) - h) / 2 + wa.top);

  Centring out;
  out.size = {static_cast<std::uint32_t>(width < 0 ? 0 : width), static_cast<std::uint32_t>(height < 0 ? 0 : height)};

  // Unlike the centring above, this test counts the bottom border too.
  const bool inside = x >= wa.left && y >= wa.top && x + inner.width + frame_width <= wa.right &&
                      y + inner.height + frame_height <= wa.bottom;
  if (!inside) {
    // Shrink each side that does not fit to what the work area holds, then
    // put the minimum back: a window smaller than its minimum would break
    // the page's layout, one larger than the screen only hides its bottom.
    auto fit = [&](std::uint32_t side, std::int64_t room, std::optional<double> minimum) {
      // Negative room, when the frame alone exceeds the work area, counts as zero so the cast back
      // to unsigned cannot wrap.
      std::int64_t v = std::min<std::int64_t>(side, std::max<std::int64_t>(room, 0));
      if (minimum) v = std::max<std::int64_t>(v, to_physical(*minimum, input.scale));
      return static_cast<std::uint32_t>(v);
    };
    const PhysicalSize fitted{fit(inner.width, wa.width() - frame_width, input.limits.min_width),
                              fit(inner.height, wa.height() - frame_height, input.limits.min_height)};
    const std::int64_t outer_width = fitted.width + frame_width;
    const std::int64_t outer_height = fitted.height + frame_height;
    // A minimum can leave the window larger than the work area. With height 728, frame 39 and
    // minimum 700, the outer height is 739 and centring gives -5; the maximum pins the top left
    // corner to the work area instead.
    x = std::max<std::int64_t>((wa.width() - outer_width) / 2 + wa.left, wa.left);
    y = std::max<std::int64_t>((wa.height() - outer_height) / 2 + wa.top, wa.top);
    out.size = {static_cast<std::uint32_t>(fitted.width + frame_width),
                static_cast<std::uint32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(fitted.height) - frame.top, 0))};
    out.fitted_inner = to_logical(fitted, input.scale);
  }
  out.physical_position = {clamp_i32(x), clamp_i32(y)};
  // Derived from the clamped pixels, so both positions describe the same point.
  out.position = {static_cast<double>(out.physical_position.x) / input.scale,
                  static_cast<double>(out.physical_position.y) / input.scale};
  return out;
}

std::optional<std::size_t> choose_monitor(std::span<const MonitorInfo> monitors, LogicalPosition position,
                                          bool decorated) noexcept {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const MonitorInfo& m = monitors[i];
    // The logical position is converted with each candidate's own scale, so one position can mean
    // different pixels per monitor. Edges are inclusive on both sides, and a point on a shared
    // edge goes to the monitor listed first.
    const std::int64_t x = to_physical_coordinate(position.x, m.scale);
    const std::int64_t y = to_physical_coordinate(position.y, m.scale);
    const std::int64_t left = static_cast<std::int64_t>(m.rect.left) - (decorated ? m.frame_thickness : 0);
    if (left <= x && x <= m.rect.right && m.rect.top <= y && y <= m.rect.bottom) return i;
  }
  return std::nullopt;
}

// Each axis is independent: one without a value keeps the system's size.
PhysicalSize track_inner_size(std::optional<double> width, std::optional<double> height, double scale,
                              PhysicalSize system) noexcept {
  return {width ? to_physical(*width, scale) : system.width, height ? to_physical(*height, scale) : system.height};
}

PhysicalSize outer_size(PhysicalSize inner, const Frame& frame) noexcept {
  auto grow = [](std::uint32_t v, std::int64_t by) {
    const std::int64_t r = static_cast<std::int64_t>(v) + by;
    if (r < 0) return std::uint32_t{0};
    if (r > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(r);
  };
  return {grow(inner.width, static_cast<std::int64_t>(frame.right) - frame.left),
          grow(inner.height, static_cast<std::int64_t>(frame.bottom) - frame.top)};
}

bool same_scale(double a, double b) noexcept {
  // For scales of 1 or more this amounts to equality, since neighbouring doubles there are at
  // least epsilon apart.
  return std::fabs(a - b) < std::numeric_limits<double>::epsilon();
}

PhysicalSize dpi_change_inner_size(const DpiChangeInput& in) noexcept {
  // Without live dragging the system shows an outline, and the size the
  // user sees must not jump; a maximized or full-screen window keeps its
  // physical size, the system positions it.
  const bool resize = !in.fullscreen && !in.maximized;
  if (!resize || in.drag_full_windows != true) return in.client;
  // Keeps the logical size: 1200 pixels at 1.5 is 800 logical, which becomes 1600 at 2.0.
  return to_physical(to_logical(in.client, in.old_scale), in.new_scale);
}

Rect dpi_change_rect(const DpiChangeInput& in, PhysicalSize inner) noexcept {
  // The suggested rectangle is used whole here, and `inner` has no effect on it.
  if (in.windows11) return in.suggested;

  const Frame frame = in.frame.value_or(Frame{});
  // Inner rectangle at the suggested corner moved by the frame margins,
  // then grown by the frame again.
  const std::int64_t inner_left = static_cast<std::int64_t>(in.suggested.left) - frame.left;
  const std::int64_t inner_top = static_cast<std::int64_t>(in.suggested.top) - frame.top;
  Rect r{clamp_i32(inner_left + frame.left), clamp_i32(inner_top + frame.top),
         clamp_i32(inner_left + inner.width + frame.right), clamp_i32(inner_top + inner.height + frame.bottom)};

  if (in.user_moving && in.suggested.width() > 0) {
    // Keep the cursor at the same relative horizontal position.
    const double width = r.width();
    // With the suggested left at 100, width 400 and the cursor at 200, the ratio is 0.25; a new
    // width of 600 puts the left edge at 200 - 150 = 50. The width check above prevents a division
    // by zero.
    const double ratio = static_cast<double>(in.cursor.x - in.suggested.left) / in.suggested.width();
    const std::int32_t left = clamp_i32(static_cast<std::int64_t>(std::lround(in.cursor.x - ratio * width)));
    r = offset_rect(r, left - r.left, 0);
  }

  if (in.monitor_of_rect && in.monitor_rect && in.current_monitor != 0) {
    const std::uintptr_t other = in.monitor_of_rect(r);
    if (other != in.current_monitor && other != 0) {
      const std::optional<Rect> cur = in.monitor_rect(in.current_monitor);
      const std::optional<Rect> oth = in.monitor_rect(other);
      if (cur && oth) {
        std::int32_t dx = 0, dy = 0;
        // The direction leads away from the other monitor: if it adjoins on the right, the window
        // moves left. Monitors that share no edge coordinate leave the rectangle alone.
        if (oth->left == cur->right) dx = -1;
        else if (oth->right == cur->left) dx = 1;
        if (oth->bottom == cur->top) dy = 1;
        else if (oth->top == cur->bottom) dy = -1;
        if (dx != 0 || dy != 0) {
          // Bounds the pixel-by-pixel walk, which calls monitor_of_rect at every step, in case the
          // current monitor is never reached.
          const std::int64_t steps = static_cast<std::int64_t>(cur->width()) + cur->height();
          for (std::int64_t i = 0; i < steps && in.monitor_of_rect(r) != in.current_monitor; ++i)
            r = offset_rect(r, dx, dy);
        }
      }
    }
  }
  return r;
}

DpiChange dpi_change(const DpiChangeInput& input) noexcept {
  DpiChange out;
  if (same_scale(input.old_scale, input.new_scale)) {
    // `window` is left at its default here, so check `ignored` before using it.
    out.ignored = true;
    out.inner = input.client;
    return out;
  }
  // The inner size comes first because the rectangle is built around it.
  out.inner = dpi_change_inner_size(input);
  out.window = dpi_change_rect(input, out.inner);
  return out;
}

}  // namespace talvo::window::geometry
