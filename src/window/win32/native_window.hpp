// The native window of the Windows build: one top-level window with its web
// view host inside, its per-window state, and the message handlers that
// carry out closing, size limits, DPI changes, theme and full screen.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "window/native_window.hpp"
#include "sys/win32/handles.hpp"
#include "webview/webview2/webview_host.hpp"

namespace talvo::window::win32 {

// The private message that asks a window to destroy itself.
inline constexpr UINT wm_release_window = WM_APP + 0x100;

class NativeWindow final : public window::NativeWindow, public webview2::WebViewEvents {
 public:
  static Result<std::unique_ptr<NativeWindow>> create(const window::WindowSpec& spec,
                                                      const webview::WebViewOptions& webview, std::string_view identifier,
                                                      window::WindowEvents& events);
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // window::NativeWindow
  [[nodiscard]] const std::string& label() const noexcept override { return label_; }
  void release() override;
  void destroy_now() override;
  [[nodiscard]] Theme theme() const override;
  [[nodiscard]] double scale_factor() const override;

  // webview2::WebViewEvents
  void fullscreen_requested(bool fullscreen) override;
  void focus_changed(bool focused) override;
  void drag_drop(const webview::DragDrop& event) override;
  [[nodiscard]] bool creation_abandoned() const override { return closed_while_creating_; }

  [[nodiscard]] HWND hwnd() const noexcept { return hwnd_; }

 private:
  NativeWindow(const window::WindowSpec& spec, window::WindowEvents& events);

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

  LRESULT on_close();
  LRESULT on_destroy();
  LRESULT on_get_min_max_info(MINMAXINFO& info);
  LRESULT on_dpi_changed(UINT dpi, const RECT& suggested);
  LRESULT on_setting_change();
  LRESULT on_size(WPARAM kind, LPARAM lp);
  void update_theme(bool report);
  void set_fullscreen(bool fullscreen);

  // Per-window state: read and changed on the main thread, under `mutex_`,
  // which is always released before an event is reported.
  struct State {
    double scale = 1.0;
    bool resizable = true, minimizable = true, maximizable = true, closable = true;
    bool visible = false, decorated = true, maximized = false, minimized = false;
    bool moving = false;  // the user is moving or sizing the window
    bool fullscreen = false;
    WINDOWPLACEMENT saved_placement{};  // before full screen
    LONG saved_style = 0, saved_ex_style = 0;
    geometry::SizeLimits limits;
    std::optional<Theme> preferred_theme;
    Theme theme = Theme::light;
  };

  std::string label_;
  window::WindowEvents* events_;
  mutable std::mutex mutex_;
  State state_;
  HWND hwnd_ = nullptr;
  bool quiet_ = false;  // destroyed by the clean-up: report nothing
  // While the web view is being created, a close nothing held back ends the
  // creation: the runtime may never complete it.
  bool creating_webview_ = false;
  bool closed_while_creating_ = false;
  sys::win32::IconHandle small_icon_;
  std::unique_ptr<webview2::WebViewHost> webview_;
};

// The Windows window platform.
using WindowPlatform = window::WindowPlatformOf<NativeWindow>;

}  // namespace talvo::window::win32
