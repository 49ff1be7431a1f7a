// The contract between the application and a platform's native windows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/theme.hpp"
#include "webview/drag_drop.hpp"
#include "webview/options.hpp"
#include "window/geometry.hpp"
#include "window/window_spec.hpp"

namespace talvo::window {

// What a native window reports, on the main thread. The window's own lock
// is never held while one of these runs.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // The user (or the system) asks to close; true holds the close back.
  virtual bool close_requested(std::string_view label) = 0;
  virtual void destroyed(std::string_view label) = 0;
  virtual void resized(std::string_view label, geometry::PhysicalSize client) = 0;
  virtual void moved(std::string_view label, geometry::Point position) = 0;
  // The receiver may change the new inner size.
  virtual void scale_factor_changed(std::string_view label, double scale, geometry::PhysicalSize& inner) = 0;
  virtual void theme_changed(std::string_view label, Theme theme) = 0;
  virtual void focus_changed(std::string_view label, bool focused) = 0;
  virtual void drag_drop(std::string_view label, const webview::DragDrop& event) = 0;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  [[nodiscard]] virtual const std::string& label() const noexcept = 0;
  // Requests the native window's destruction (it happens from the queue).
  virtual void release() = 0;
  // Destroys it now (exit clean-up).
  virtual void destroy_now() = 0;
  [[nodiscard]] virtual Theme theme() const = 0;
  [[nodiscard]] virtual double scale_factor() const = 0;
};

// Creates native windows with their web views.
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;
  // `identifier` names the web view's profile folder.
  virtual Result<std::unique_ptr<NativeWindow>> create_window(const WindowSpec& spec, const webview::WebViewOptions& webview,
                                                              std::string_view identifier, WindowEvents& events) = 0;
};

// The window platform of a native window type whose static `create` makes
// one window with its web view.
template <class Window>
class WindowPlatformOf final : public WindowPlatform {
 public:
  Result<std::unique_ptr<NativeWindow>> create_window(const WindowSpec& spec, const webview::WebViewOptions& webview,
                                                      std::string_view identifier, WindowEvents& events) override {
    auto made = Window::create(spec, webview, identifier, events);
    if (!made) return std::unexpected(std::move(made).error());
    return std::unique_ptr<NativeWindow>(std::move(*made));
  }
};

}  // namespace talvo::window
