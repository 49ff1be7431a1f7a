#include "shell/window_builder.hpp"

#include "shell/application.hpp"
#include "shell/error_reports.hpp"
#include "window/label.hpp"

namespace talvo::shell {

std::optional<Theme> WindowHandle::theme() const {
  auto lock = app_->windows().lock();
  const window::NativeWindow* w = app_->windows().find(lock, label_);
  if (!w) return std::nullopt;
  return w->theme();
}

WindowBuilder::WindowBuilder(Application& app, std::string label, url::Url address) : app_(&app) {
  spec_.label = label;
  webview_.label = std::move(label);
  webview_.start_address = std::move(address);
}

WindowBuilder& WindowBuilder::title(std::string title) {
  spec_.title = std::move(title);
  return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
  spec_.inner_size = window::geometry::LogicalSize{width, height};
  return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
  spec_.limits.min_width = width;
  spec_.limits.min_height = height;
  return *this;
}

WindowBuilder& WindowBuilder::max_inner_size(double width, double height) {
  spec_.limits.max_width = width;
  spec_.limits.max_height = height;
  return *this;
}

WindowBuilder& WindowBuilder::position(double x, double y) {
  spec_.position = window::geometry::LogicalPosition{x, y};
  return *this;
}

WindowBuilder& WindowBuilder::center() {
  spec_.centre = true;
  return *this;
}

WindowBuilder& WindowBuilder::icon(window::IconImage icon) {
  spec_.icon = icon;
  return *this;
}

WindowBuilder& WindowBuilder::theme(std::optional<Theme> theme) {
  spec_.preferred_theme = theme;
  return *this;
}

WindowBuilder& WindowBuilder::devtools(bool enabled) {
  devtools_ = enabled;
  return *this;
}

WindowBuilder& WindowBuilder::on_navigation(rules::NavigationRule rule) {
  webview_.navigation_rule = std::move(rule);
  return *this;
}

WindowBuilder& WindowBuilder::on_new_window(rules::NewWindowRule rule) {
  webview_.new_window_rule = std::move(rule);
  return *this;
}

Result<WindowHandle> WindowBuilder::build() && {
  Application& app = *app_;
  webview_.devtools = devtools_.value_or(false);
  window::WindowTable& table = app.windows();
  {
    auto lock = table.lock();
    // 1. The pending web view takes the window's label.
    if (table.has_webview(lock, webview_.label)) return std::unexpected(webview_label_exists(webview_.label));
  }
  // 2. The label's characters.
  if (!window::is_valid_label(spec_.label)) return std::unexpected(invalid_window_label());
  {
    // 3. No window under the label yet; the default icon where none is named.
    auto lock = table.lock();
    if (table.has_window(lock, spec_.label)) return std::unexpected(window_label_exists(spec_.label));
    if (!spec_.icon) spec_.icon = app.context().default_window_icon;
  }
  // 4. No menu: neither the builder nor the application has one.
  // 5. Placement, native window and web view, on the main thread; the table
  //    is not locked meanwhile, since creating the web view dispatches
  //    messages that may reach the table.
  app.webview_content().add_to(webview_, spec_.label);
  app.begin_build(spec_.label);
  Result<std::unique_ptr<window::NativeWindow>> native =
      app.platform().create_window(spec_, webview_, app.context().configuration.identifier, app);
  const bool closed_meanwhile = app.end_build(spec_.label);
  if (!native && closed_meanwhile && native.error().kind() == ErrorKind::abandoned) {
    // The user closed the window before its web view was made, and it went
    // with its creation: as for any closed window, the application ends
    // when none is left. Nothing failed.
    app.destroyed(spec_.label);
    return WindowHandle(app, spec_.label);
  }
  if (!native) return std::unexpected(std::move(native).error());
  // 6. Enter the window and its web view under the label. Another window
  //    may have taken it while this one was being created.
  {
    auto lock = table.lock();
    if (table.insert(lock, *native)) {
      // The user asked to close it while its web view was being created.
      if (closed_meanwhile) table.find(lock, spec_.label)->release();
      return WindowHandle(app, spec_.label);
    }
  }
  // Refused: the new window goes (outside the lock, as its destruction
  // reaches the application's handlers).
  native->reset();
  return std::unexpected(window_label_exists(spec_.label));
}

}  // namespace talvo::shell
