// The native window of the Linux build: one GTK top-level window with its
// web view inside; it carries out placement, size limits, icon, theme and
// the close flow, and reports them as window events.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "sys/gtk/gobject.hpp"
#include "webview/webkitgtk/host.hpp"
#include "window/gtk/drop_target.hpp"
#include "window/gtk/theme.hpp"
#include "window/native_window.hpp"

namespace talvo::window::gtk {

class NativeWindow final : public window::NativeWindow {
 public:
  static Result<std::unique_ptr<NativeWindow>> create(const window::WindowSpec& spec,
                                                      const webview::WebViewOptions& webview, std::string_view identifier,
                                                      window::WindowEvents& events);
  ~NativeWindow() override;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  [[nodiscard]] const std::string& label() const noexcept override { return label_; }
  void release() override;
  void destroy_now() override;
  [[nodiscard]] Theme theme() const override { return theme_; }
  [[nodiscard]] double scale_factor() const override;

 private:
  NativeWindow(const window::WindowSpec& spec, window::WindowEvents& events);
  void place(const window::WindowSpec& spec);
  void connect_signals();
  void update_theme(bool report);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static void on_destroy(GtkWidget*, gpointer self) noexcept;
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) noexcept;
  static gboolean on_focus(GtkWidget*, GdkEventFocus* event, gpointer self) noexcept;
  static void on_theme_setting(GObject*, GParamSpec*, gpointer self) noexcept;

  std::string label_;
  window::WindowEvents* events_;
  std::optional<Theme> preferred_theme_;
  Theme theme_ = Theme::light;
  bool forced_dark_ = false;  // GTK's dark variant was switched on by this window
  sys::gtk::Ref<GtkWidget> window_;
  bool alive_ = false;   // between creation and the destroy signal
  bool quiet_ = false;   // destroyed by the clean-up: report nothing
  std::vector<sys::gtk::Signal> signals_;
  std::unique_ptr<PortalAppearanceWatch> portal_watch_;
  std::unique_ptr<webkitgtk::WebView> webview_;
  std::unique_ptr<DropTarget> drop_target_;  // over the web view
};

using WindowPlatform = window::WindowPlatformOf<NativeWindow>;

}  // namespace talvo::window::gtk
