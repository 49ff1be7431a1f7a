// The native window's message handlers in process (built for Windows, run
// under Wine on a display by tests/wine/window_native_test.py): the minimum
// tracking size, DPI changes, full screen, and the close flow.
#include "window/win32/native_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "url/url.hpp"
#include "window/win32/dpi.hpp"

namespace talvo::window::win32 {
namespace {

struct Events final : window::WindowEvents {
  bool close_requested(std::string_view) override {
    ++closes;
    return false;
  }
  void destroyed(std::string_view) override { ++destroys; }
  void resized(std::string_view, geometry::PhysicalSize) override {}
  void moved(std::string_view, geometry::Point) override {}
  void scale_factor_changed(std::string_view, double scale, geometry::PhysicalSize& inner) override {
    scales.push_back(scale);
    inners.push_back(inner);
  }
  void theme_changed(std::string_view, Theme) override {}
  void focus_changed(std::string_view, bool) override {}
  void drag_drop(std::string_view, const webview::DragDrop&) override {}

  int closes = 0, destroys = 0;
  std::vector<double> scales;
  std::vector<geometry::PhysicalSize> inners;
};

// Every test gets a new fixture object, hence a new window and empty event records.
class NativeWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window::WindowSpec spec;
    spec.label = "talvo";
    spec.inner_size = geometry::LogicalSize{1140, 780};
    spec.limits.min_width = 760;
    spec.limits.min_height = 520;
    spec.centre = true;
    webview::WebViewOptions webview;
    webview.label = "talvo";
    webview.start_address = *url::parse("https://app.talvo-lab.com/");
    auto made = NativeWindow::create(spec, webview, "com.talvo-lab.desktop", events);
    ASSERT_TRUE(made.has_value()) << made.error().message();
    window = std::move(*made);
    // Kept apart from the window object because the close test still queries the handle after the
    // window is gone.
    hwnd = window->hwnd();
  }

  geometry::PhysicalSize client() const {
    RECT r{};
    // A client rectangle starts at 0, 0, so right and bottom are already its width and height.
    GetClientRect(hwnd, &r);
    return {static_cast<std::uint32_t>(r.right), static_cast<std::uint32_t>(r.bottom)};
  }

  POINT min_track() const {
    MINMAXINFO info{};
    // SendMessageW returns only after the handler has run, so passing a pointer to a local
    // structure is fine.
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.ptMinTrackSize;
  }

  geometry::Frame frame_at(std::uint32_t dpi) const {
    const auto frame = dpi::window_frame(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
                                         static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), false, dpi);
    // The fatal ASSERT form cannot be used in a function that returns a value, so a failure is
    // noted and an empty frame returned.
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(geometry::Frame{});
  }

  // Imitates the system's message with a suggested rectangle that keeps the corner and scales the
  // current outer size from 96 DPI: a width of 1000 becomes 1500 at 144.
  void change_dpi(UINT dpi) {
    RECT suggested{};
    GetWindowRect(hwnd, &suggested);
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, static_cast<int>(dpi), 96);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, static_cast<int>(dpi), 96);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }

  // This is a system setting, not one of the window, so it outlasts the fixture; tests that depend
  // on it set it first.
  static void set_drag_full_windows(bool on) {
    SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, on ? TRUE : FALSE, nullptr, 0);
  }

  static void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Declared before the window so that it is destroyed after it; the window was given a reference
  // to it.
  Events events;
  std::unique_ptr<NativeWindow> window;
  HWND hwnd = nullptr;
};

TEST_F(NativeWindowTest, MinimumTrackingSizeIsTheLogicalMinimumFramed) {
  EXPECT_EQ(client(), (geometry::PhysicalSize{1140, 780}));
  const geometry::Frame f = frame_at(96);
  const POINT min = min_track();
  // The frame's left and top are negative, so subtracting them adds the border: -8 and 8 add 16 to
  // the width.
  EXPECT_EQ(min.x, 760 + f.right - f.left);
  EXPECT_EQ(min.y, 520 + f.bottom - f.top);
}

TEST_F(NativeWindowTest, DpiChangeWithLiveDraggingKeepsTheLogicalSize) {
  set_drag_full_windows(true);
  change_dpi(144);
  EXPECT_DOUBLE_EQ(window->scale_factor(), 1.5);
  // One report for one change, with 1140 x 780 times 1.5.
  ASSERT_EQ(events.inners.size(), 1u);
  EXPECT_EQ(events.inners[0], (geometry::PhysicalSize{1710, 1170}));
  // The window itself: the new inner size inside the frame at 144 DPI.
  RECT w{};
  GetWindowRect(hwnd, &w);
  const geometry::Frame f = frame_at(144);
  EXPECT_EQ(w.right - w.left, 1710 + f.right - f.left);
  EXPECT_EQ(w.bottom - w.top, 1170 + f.bottom - f.top);
  // The minimum follows the new scale factor: 1140 x 780 inner, framed at
  // the DPI the system reports for the window (a synthetic message does not
  // change that).
  const geometry::Frame wf = frame_at(dpi::for_window(hwnd));
  const POINT min = min_track();
  EXPECT_EQ(min.x, 1140 + wf.right - wf.left);
  EXPECT_EQ(min.y, 780 + wf.bottom - wf.top);

  // The same scale again changes nothing and reports nothing.
  change_dpi(144);
  EXPECT_EQ(events.inners.size(), 1u);
}

TEST_F(NativeWindowTest, DpiChangeKeepsThePhysicalSizeWhenNotResizing) {
  struct Case {
    const char* name;
    bool drag_full_windows;
    bool maximize;
  };
  for (const Case c : {Case{"live dragging off", false, false}, Case{"maximized", true, true}}) {
    SCOPED_TRACE(c.name);
    set_drag_full_windows(c.drag_full_windows);
    if (c.maximize) ShowWindow(hwnd, SW_MAXIMIZE);
    const geometry::PhysicalSize before = client();
    // Both rounds share one window, so the DPI switches between 144 and 96; repeating the current
    // scale would be ignored and report nothing.
    const UINT dpi = events.inners.empty() || window->scale_factor() == 1.0 ? 144 : 96;
    // Cleared only after the DPI is chosen, since that choice reads the list.
    events.inners.clear();
    change_dpi(dpi);
    ASSERT_EQ(events.inners.size(), 1u);
    EXPECT_EQ(events.inners[0], before);
  }
  set_drag_full_windows(true);
}

TEST_F(NativeWindowTest, FullScreenCoversTheMonitorAndLeavingRestoresThePlacement) {
  RECT before{};
  GetWindowRect(hwnd, &before);
  const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  window->fullscreen_requested(true);
  MONITORINFO info{};
  // GetMonitorInfoW fails unless the structure's size is filled in beforehand.
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  RECT full{};
  GetWindowRect(hwnd, &full);
  // Compared with the whole monitor, not the work area, so the taskbar's strip must be covered
  // too.
  EXPECT_TRUE(EqualRect(&full, &info.rcMonitor));
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION, 0);
  // Were the placement saved again here, the full-screen rectangle would replace the original and
  // the comparison after leaving would fail.
  window->fullscreen_requested(true);  // already full screen: nothing changes
  window->fullscreen_requested(false);
  RECT after{};
  GetWindowRect(hwnd, &after);
  EXPECT_TRUE(EqualRect(&after, &before));
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE), style);
}

TEST_F(NativeWindowTest, CloseRequestIsAnsweredAndDestructionFollowsTheRelease) {
  // Sent rather than posted, so the close handler has finished before the count is read.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(events.closes, 1);
  EXPECT_TRUE(IsWindow(hwnd)) << "the default procedure must not destroy it";
  window->release();
  EXPECT_TRUE(IsWindow(hwnd)) << "released through the queue";
  // Runs the queued destruction; until then the handle stays valid and destroyed() has not been
  // expected.
  pump();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(events.destroys, 1);
}

}  // namespace
}  // namespace talvo::window::win32
