// The window builder: collects a window's settings and its web view's, then
// builds both in one step.
#pragma once

#include <string>

#include "base/theme.hpp"
#include "base/error.hpp"
#include "url/url.hpp"
#include "webview/options.hpp"
#include "window/window_spec.hpp"

namespace talvo::shell {

class Application;

// A built window, named by its label; the application's table owns it.
class WindowHandle {
 public:
  WindowHandle(Application& app, std::string label) : app_(&app), label_(std::move(label)) {}
  [[nodiscard]] const std::string& label() const noexcept { return label_; }
  // The window's current theme, if it still exists.
  [[nodiscard]] std::optional<Theme> theme() const;

 private:
  Application* app_;
  std::string label_;
};

class WindowBuilder {
 public:
  // A builder for a window whose web view shows an external address.
  WindowBuilder(Application& app, std::string label, url::Url address);

  WindowBuilder& title(std::string title);
  WindowBuilder& inner_size(double width, double height);
  WindowBuilder& min_inner_size(double width, double height);
  WindowBuilder& max_inner_size(double width, double height);
  WindowBuilder& position(double x, double y);
  WindowBuilder& center();
  WindowBuilder& icon(window::IconImage icon);
  WindowBuilder& theme(std::optional<Theme> theme);
  WindowBuilder& devtools(bool enabled);
  WindowBuilder& on_navigation(rules::NavigationRule rule);
  WindowBuilder& on_new_window(rules::NewWindowRule rule);

  [[nodiscard]] const window::WindowSpec& spec() const noexcept { return spec_; }
  [[nodiscard]] const webview::WebViewOptions& webview() const noexcept { return webview_; }
  [[nodiscard]] webview::WebViewOptions& webview() noexcept { return webview_; }

  // Checks the label, computes the placement, creates the native window and
  // its web view, and enters them in the application's tables.
  Result<WindowHandle> build() &&;

 private:
  Application* app_;
  window::WindowSpec spec_;
  webview::WebViewOptions webview_;
  std::optional<bool> devtools_;  // unset until the builder is told
};

}  // namespace talvo::shell
