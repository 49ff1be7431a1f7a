/*
 * Creates a top-level window, hosts the web view in it and turns its Win32 messages into
 * WindowEvents calls. The window procedure finds the object through the window's user data and
 * passes messages to handle, which picks a handler. Handlers copy what they need from the state
 * under the mutex and release it before calling out, since many Win32 calls send messages straight
 * back into this code. Closing takes several steps: the application is asked, release posts a
 * private message, WM_DESTROY reports the end, and WM_NCDESTROY clears the handle.
 */
#include "window/win32/native_window.hpp"

#include <shellapi.h>

#include "base/error.hpp"
#include "window/win32/dpi.hpp"
#include "window/win32/icon.hpp"
#include "window/win32/placement.hpp"
#include "window/win32/theme.hpp"
#include "sys/win32/text.hpp"

namespace talvo::window::win32 {

using namespace talvo::sys::win32;  // handles, wide text, system texts
namespace {

constexpr wchar_t class_name[] = L"TalvoWindow";

// The window being created on this thread. Its first message,
// WM_GETMINMAXINFO, comes before WM_NCCREATE binds it, and the system keeps
// the creation size within the tracking sizes it answers: without the
// window's own minimum there, a window too large for the screen would be cut
// below its minimum.
thread_local NativeWindow* creating = nullptr;

// One class for every window: redraw on resize, double clicks; no class
// icon, cursor or background (the web view paints the client area).
bool register_window_class(WNDPROC proc) noexcept {
  // The static makes registration run once per process, so only the first caller's `proc` is used.
  // A class that is already registered counts as success.
  static const bool registered = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// WS_VISIBLE is left out on purpose: create shows the window itself, after theme and icon are set.
// A borderless window can still get WS_THICKFRAME when it is resizable, which on_dpi_changed has
// to allow for.
DWORD window_style(const window::WindowSpec& spec) noexcept {
  DWORD style = WS_CLIPSIBLINGS;
  if (spec.decorated) {
    style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  } else {
    style |= WS_POPUP;
  }
  if (spec.resizable) style |= WS_THICKFRAME;
  if (spec.minimizable) style |= WS_MINIMIZEBOX;
  if (spec.maximizable) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD window_ex_style(const window::WindowSpec& spec) noexcept {
  DWORD ex = WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES;
  // WS_EX_TOOLWINDOW keeps the window off the taskbar, while WS_EX_APPWINDOW forces a button
  // there.
  ex |= spec.skip_taskbar ? WS_EX_TOOLWINDOW : WS_EX_APPWINDOW;
  if (spec.always_on_top) ex |= WS_EX_TOPMOST;
  return ex;
}

// Empty means the setting could not be read, which is kept apart from the setting being off.
std::optional<bool> drag_full_windows() noexcept {
  BOOL on = FALSE;
  if (!SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &on, 0)) return std::nullopt;
  return on != FALSE;
}

}  // namespace

// The events object is not owned and must outlive the window. Visible, maximized and full screen
// start as false even if the spec asks for them; create and the message handlers set them when
// they become true.
NativeWindow::NativeWindow(const window::WindowSpec& spec, window::WindowEvents& events)
    : label_(spec.label), events_(&events) {
  state_.resizable = spec.resizable;
  state_.minimizable = spec.minimizable;
  state_.maximizable = spec.maximizable;
  state_.closable = spec.closable;
  state_.decorated = spec.decorated;
  state_.limits = spec.limits;
  state_.preferred_theme = spec.preferred_theme;
}

// Runs before the members are destroyed, so the icon and the web view host still exist while the
// window goes down. It reports no destroyed event, and does nothing if the window is already gone.
NativeWindow::~NativeWindow() { destroy_now(); }

Result<std::unique_ptr<NativeWindow>> NativeWindow::create(const window::WindowSpec& spec,
                                                           const webview::WebViewOptions& webview,
                                                           std::string_view identifier,
                                                           window::WindowEvents& events) {
  if (!register_window_class(&NativeWindow::window_proc))
    return std::unexpected(window_creation_failed(static_cast<long>(GetLastError())));

  // The object must exist before the window, because CreateWindowExW sends messages to it before
  // it returns.
  std::unique_ptr<NativeWindow> self(new NativeWindow(spec, events));
  const DWORD style = window_style(spec);
  const DWORD ex_style = window_ex_style(spec);
  const Placement placement = place(spec, style, ex_style);
  // A provisional scale from the planned placement: on_get_min_max_info already needs one during
  // CreateWindowExW. The real value replaces it once the window has a DPI of its own.
  self->state_.scale = placement.scale;

  const std::wstring title = widen(spec.title);
  creating = self.get();
  HWND hwnd = CreateWindowExW(ex_style, class_name, title.c_str(), style, placement.x, placement.y, placement.width,
                              placement.height, nullptr, nullptr, GetModuleHandleW(nullptr), self.get());
  creating = nullptr;
  if (!hwnd) self->hwnd_ = nullptr;  // bound early by WM_GETMINMAXINFO, gone again
  if (!hwnd) return std::unexpected(window_creation_failed(static_cast<long>(GetLastError())));
  {
    std::scoped_lock lock(self->mutex_);
    self->state_.scale = geometry::scale_for_dpi(dpi::for_window(hwnd));
  }

  // Theme: allowed to go dark where the system can, then decided and applied.
  theme::allow_dark_mode_for_window(hwnd);
  // No report here: the web view does not exist yet and receives the decided theme as an argument
  // when it is created.
  self->update_theme(false);

  // Small icon from the window's image; no large icon.
  if (spec.icon) self->small_icon_ = make_icon(*spec.icon);
  // The window uses the icon handle without copying it, so small_icon_ keeps it alive as long as
  // the object. Without an image the handle is null and no icon is set.
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(self->small_icon_.get()));
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0);

  if (spec.visible) {
    // Maximized is tested first, so `focused` matters only for a window shown at its normal size.
    ShowWindow(hwnd, spec.maximized ? SW_SHOWMAXIMIZED : (spec.focused ? SW_SHOW : SW_SHOWNOACTIVATE));
    std::scoped_lock lock(self->mutex_);
    self->state_.visible = true;
  }
  // No window style disables just the close button; greying SC_CLOSE in the system menu does it.
  if (HMENU menu = GetSystemMenu(hwnd, FALSE))
    EnableMenuItem(menu, SC_CLOSE,
                   static_cast<UINT>(MF_BYCOMMAND | (spec.closable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED))));

  // Dropped files: the web view's own drop targets cover the client area.
  DragAcceptFiles(hwnd, TRUE);

  Theme current = self->theme();
  // A close message can reach on_close while this call runs. The flag lets on_close record it, and
  // the host can learn of it through creation_abandoned.
  self->creating_webview_ = true;
  Result<std::unique_ptr<webview2::WebViewHost>> host = webview2::create_webview_host(hwnd, webview, identifier, current, *self);
  self->creating_webview_ = false;
  if (!host) {
    // The window goes with the failure (its destructor destroys it quietly).
    return std::unexpected(std::move(host).error());
  }
  self->webview_ = std::move(*host);
  return self;
}

void NativeWindow::release() {
  // Posted rather than destroyed directly, so a caller inside one of this window's event callbacks
  // can return before the window disappears.
  if (hwnd_) PostMessageW(hwnd_, wm_release_window, 0, 0);
}

void NativeWindow::destroy_now() {
  if (!hwnd_) return;
  // Must be set before DestroyWindow, which sends WM_DESTROY and WM_NCDESTROY before it returns.
  // Afterwards hwnd_ is null, so a second call does nothing.
  quiet_ = true;
  DestroyWindow(hwnd_);
}

Theme NativeWindow::theme() const {
  std::scoped_lock lock(mutex_);
  return state_.theme;
}

double NativeWindow::scale_factor() const {
  std::scoped_lock lock(mutex_);
  return state_.scale;
}

LRESULT CALLBACK NativeWindow::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NativeWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    // Bind the object before any other message of this window arrives.
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    // The pointer given as the last argument of CreateWindowExW comes back here.
    self = static_cast<NativeWindow*>(cs->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    dpi::enable_non_client_scaling(hwnd);
  } else {
    self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Adopts the new window for its very first message, when the user data is still empty. The
    // test for a null hwnd_ limits this to an object that has no window yet.
    if (!self && msg == WM_GETMINMAXINFO && creating && !creating->hwnd_) {
      self = creating;
      self->hwnd_ = hwnd;
    }
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // The last message of a window: both links between window and object are cut, so release and
  // destroy_now become no-ops. The object itself stays with its owner.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->handle(msg, wp, lp);
}

LRESULT NativeWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE: return on_close();
    // Arrives from the queue after release. DestroyWindow leads to on_destroy, this time with a
    // report unless quiet_ is set.
    case wm_release_window: DestroyWindow(hwnd_); return 0;
    case WM_DESTROY: return on_destroy();
    case WM_GETMINMAXINFO: return on_get_min_max_info(*reinterpret_cast<MINMAXINFO*>(lp));
    case WM_DPICHANGED: return on_dpi_changed(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
    case WM_SETTINGCHANGE: return on_setting_change();
    case WM_SIZE: return on_size(wp, lp);
    case WM_MOVE:
      // The words are unsigned, but positions left of or above the primary monitor are negative:
      // 0xFFF6 is 65526 as a word and -10 as a short.
      events_->moved(label_, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE: {
      std::scoped_lock lock(mutex_);
      // Breaks instead of returning, so the default procedure also sees the message; leaving the
      // block releases the lock first.
      state_.moving = msg == WM_ENTERSIZEMOVE;
      break;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT NativeWindow::on_close() {
  // Every close route (button, system menu, taskbar, Alt+F4) arrives here.
  // The default procedure would destroy the window at once; the
  // application decides instead and releases it through wm_release_window.
  const bool held_back = events_->close_requested(label_);
  // Outside web view creation, a close that is not held back changes nothing here: the window
  // lives until the application calls release.
  if (creating_webview_ && !held_back) closed_while_creating_ = true;
  return 0;
}

LRESULT NativeWindow::on_destroy() {
  DragAcceptFiles(hwnd_, FALSE);
  // hwnd_ is still valid at this point; it is cleared only by the later WM_NCDESTROY.
  if (!quiet_) events_->destroyed(label_);
  return 0;
}

LRESULT NativeWindow::on_get_min_max_info(MINMAXINFO& info) {
  geometry::SizeLimits limits;
  double scale = 1.0;
  {
    std::scoped_lock lock(mutex_);
    limits = state_.limits;
    scale = state_.scale;
  }
  const std::uint32_t d = dpi::for_window(hwnd_);
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
  const bool menu = GetMenu(hwnd_) != nullptr;
  const std::optional<geometry::Frame> frame = dpi::window_frame(style, ex_style, menu, d);
  // The limits describe the client area but Windows tracks the outer size, so the frame is added.
  // If the frame cannot be computed, the inner size is used as it is.
  auto framed = [&](geometry::PhysicalSize inner) { return frame ? geometry::outer_size(inner, *frame) : inner; };
  // With neither limit set, `info` keeps the values the system filled in. The maximum below works
  // the same way.
  if (limits.min_width || limits.min_height) {
    const geometry::PhysicalSize system{static_cast<std::uint32_t>(GetSystemMetrics(SM_CXMINTRACK)),
                                        static_cast<std::uint32_t>(GetSystemMetrics(SM_CYMINTRACK))};
    const geometry::PhysicalSize outer =
        framed(geometry::track_inner_size(limits.min_width, limits.min_height, scale, system));
    info.ptMinTrackSize = {static_cast<LONG>(outer.width), static_cast<LONG>(outer.height)};
  }
  if (limits.max_width || limits.max_height) {
    const geometry::PhysicalSize system{static_cast<std::uint32_t>(GetSystemMetrics(SM_CXMAXTRACK)),
                                        static_cast<std::uint32_t>(GetSystemMetrics(SM_CYMAXTRACK))};
    const geometry::PhysicalSize outer =
        framed(geometry::track_inner_size(limits.max_width, limits.max_height, scale, system));
    info.ptMaxTrackSize = {static_cast<LONG>(outer.width), static_cast<LONG>(outer.height)};
  }
  return 0;
}

LRESULT NativeWindow::on_dpi_changed(UINT new_dpi, const RECT& suggested) {
  geometry::DpiChangeInput in;
  bool decorated = true;
  {
    std::scoped_lock lock(mutex_);
    decorated = state_.decorated;
    in.old_scale = state_.scale;
    in.new_scale = geometry::scale_for_dpi(new_dpi);
    // The old scale is read and the new one stored under one lock, so a scale_factor call from the
    // event below already returns the new value.
    state_.scale = in.new_scale;
    in.fullscreen = state_.fullscreen;
    in.maximized = state_.maximized;
    in.user_moving = state_.moving;
  }
  // Nothing to do when the scale is already known, for example because create recorded it.
  if (geometry::same_scale(in.old_scale, in.new_scale)) return 0;

  auto style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
  // Changes only the local copy, not the window: an undecorated window's frame is computed without
  // caption and sizing border, even if its real style has WS_THICKFRAME.
  if (!decorated) style &= ~static_cast<DWORD>(WS_CAPTION | WS_THICKFRAME);
  in.suggested = to_rect(suggested);
  in.frame = dpi::window_frame(style, ex_style, GetMenu(hwnd_) != nullptr, new_dpi);
  RECT client{};
  GetClientRect(hwnd_, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height.
  in.client = {static_cast<std::uint32_t>(client.right), static_cast<std::uint32_t>(client.bottom)};
  in.drag_full_windows = drag_full_windows();
  in.windows11 = talvo::window::theme::is_windows11(theme::os_build());
  POINT cursor{};
  GetCursorPos(&cursor);
  in.cursor = {cursor.x, cursor.y};
  // Monitors travel through the geometry code as plain integers, with 0 for no monitor. The two
  // callbacks below turn them back into Win32 calls.
  in.current_monitor = reinterpret_cast<std::uintptr_t>(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONULL));
  in.monitor_of_rect = [](const geometry::Rect& r) {
    const RECT rr = to_win32(r);
    return reinterpret_cast<std::uintptr_t>(MonitorFromRect(&rr, MONITOR_DEFAULTTONULL));
  };
  in.monitor_rect = [](std::uintptr_t m) -> std::optional<geometry::Rect> {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(reinterpret_cast<HMONITOR>(m), &info)) return std::nullopt;
    return to_rect(info.rcMonitor);
  };

  geometry::PhysicalSize inner = geometry::dpi_change_inner_size(in);
  // `inner` is passed by reference and the receiver may replace it, so the final rectangle is
  // computed only after this call.
  events_->scale_factor_changed(label_, in.new_scale, inner);
  // A client size different from the current one means the window will no longer fill the screen
  // as a maximized window does.
  if (inner != in.client) {
    std::scoped_lock lock(mutex_);
    state_.maximized = false;
  }
  const geometry::Rect r = geometry::dpi_change_rect(in, inner);
  // Sends WM_SIZE and WM_MOVE before it returns. on_size locks the mutex, which is not recursive,
  // so holding it here would deadlock.
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

void NativeWindow::update_theme(bool report) {
  std::optional<Theme> preferred;
  {
    std::scoped_lock lock(mutex_);
    preferred = state_.preferred_theme;
  }
  const Theme decided = talvo::window::theme::decide(theme::read_system(preferred));
  // Applied even when the theme is unchanged: the state starts as light, so a first decision for
  // light would otherwise never reach the window.
  theme::apply(hwnd_, decided);
  bool changed = false;
  {
    std::scoped_lock lock(mutex_);
    changed = state_.theme != decided;
    state_.theme = decided;
  }
  if (changed && report) {
    // The web view changes before the application hears of it. The pointer is null until create
    // has stored the host.
    if (webview_) webview_->set_theme(decided);
    events_->theme_changed(label_, decided);
  }
}

LRESULT NativeWindow::on_setting_change() {
  // Any setting may be the app theme or high contrast: decide again.
  bool has_preference = false;
  {
    std::scoped_lock lock(mutex_);
    has_preference = state_.preferred_theme.has_value();
  }
  // A window with its own preference ignores system settings, so the decision could not change.
  if (!has_preference) update_theme(true);
  return 0;
}

LRESULT NativeWindow::on_size(WPARAM kind, LPARAM lp) {
  {
    std::scoped_lock lock(mutex_);
    // Set from each size message, so restoring the window clears both flags without a case of its
    // own.
    state_.maximized = kind == SIZE_MAXIMIZED;
    state_.minimized = kind == SIZE_MINIMIZED;
  }
  events_->resized(label_, {LOWORD(lp), HIWORD(lp)});
  return 0;
}

void NativeWindow::set_fullscreen(bool fullscreen) {
  std::unique_lock lock(mutex_);
  // Repeating a request must stop here: entering twice would overwrite the saved placement and
  // styles with the full-screen ones, and there would be nothing to return to.
  if (state_.fullscreen == fullscreen) return;
  if (fullscreen) {
    // GetWindowPlacement requires the length to be filled in beforehand.
    state_.saved_placement.length = sizeof state_.saved_placement;
    GetWindowPlacement(hwnd_, &state_.saved_placement);
    state_.saved_style = GetWindowLongW(hwnd_, GWL_STYLE);
    state_.saved_ex_style = GetWindowLongW(hwnd_, GWL_EXSTYLE);
    state_.fullscreen = true;
    const LONG style = state_.saved_style & ~static_cast<LONG>(WS_CAPTION | WS_THICKFRAME);
    // Released before the window changes, because the calls below send size messages whose handler
    // takes the same lock.
    lock.unlock();
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info);
    SetWindowLongW(hwnd_, GWL_STYLE, style);
    // Uses the whole monitor rather than its work area, so the taskbar is covered too.
    // SWP_FRAMECHANGED makes the new style take effect on the frame.
    SetWindowPos(hwnd_, HWND_TOP, info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
                 info.rcMonitor.bottom - info.rcMonitor.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    state_.fullscreen = false;
    const LONG style = state_.saved_style;
    const LONG ex_style = state_.saved_ex_style;
    const WINDOWPLACEMENT placement = state_.saved_placement;
    lock.unlock();
    // Styles come back before the placement, so the window is restored with its normal frame. The
    // placement also carries the show state, so a window maximized before full screen becomes
    // maximized again.
    SetWindowLongW(hwnd_, GWL_STYLE, style);
    SetWindowLongW(hwnd_, GWL_EXSTYLE, ex_style);
    SetWindowPlacement(hwnd_, &placement);
    // Moves and resizes nothing; it only makes the system recompute the frame for the restored
    // styles.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
}

// Full screen is driven by the web view's request, and the application receives no separate event
// for it here.
void NativeWindow::fullscreen_requested(bool fullscreen) { set_fullscreen(fullscreen); }

void NativeWindow::focus_changed(bool focused) { events_->focus_changed(label_, focused); }

void NativeWindow::drag_drop(const webview::DragDrop& event) { events_->drag_drop(label_, event); }

}  // namespace talvo::window::win32
