#include "window/gtk/native_window.hpp"

#include "base/error.hpp"
#include "window/geometry.hpp"
#include "window/gtk/theme.hpp"

namespace talvo::window::gtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

// The window icon from straight-alpha RGBA pixels; none when the image's
// size and pixel count disagree.
Ref<GdkPixbuf> icon_pixbuf(const IconImage& icon) {
  const std::size_t bytes = std::size_t{icon.width} * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.width > 1024 || icon.height > 1024 || icon.rgba.size() < bytes) {
    return {};
  }
  // The default icon's pixels live as long as the program: referenced, not copied.
  GBytes* data = g_bytes_new_static(icon.rgba.data(), bytes);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(data, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(data);
  return Ref<GdkPixbuf>::adopt(pixbuf);
}

GdkMonitor* primary_monitor(GdkDisplay* display) {
  if (!display) return nullptr;
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

int to_int(double v) { return static_cast<int>(geometry::to_physical(v, 1.0)); }

}  // namespace

NativeWindow::NativeWindow(const window::WindowSpec& spec, window::WindowEvents& events)
    : label_(spec.label), events_(&events), preferred_theme_(spec.preferred_theme) {}

NativeWindow::~NativeWindow() {
  destroy_now();
  drop_target_.reset();
  webview_.reset();
  portal_watch_.reset();
  signals_.clear();
}

Result<std::unique_ptr<NativeWindow>> NativeWindow::create(const window::WindowSpec& spec,
                                                           const webview::WebViewOptions& webview, std::string_view identifier,
                                                           window::WindowEvents& events) {
  std::unique_ptr<NativeWindow> self(new NativeWindow(spec, events));
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!widget) return std::unexpected(window_creation_failed(0));
  // GTK owns its top-level windows; this reference keeps the object (not
  // the window) alive until the native window goes.
  self->window_ = Ref<GtkWidget>::retain(widget);
  self->alive_ = true;
  GtkWindow* window = GTK_WINDOW(widget);

  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_decorated(window, spec.decorated);
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_deletable(window, spec.closable);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  const IconImage icon = spec.icon.value_or(default_window_icon());
  if (const Ref<GdkPixbuf> pixbuf = icon_pixbuf(icon)) gtk_window_set_icon(window, pixbuf.get());
  self->place(spec);

  self->update_theme(false);
  self->connect_signals();

  auto view = webkitgtk::WebView::create(GTK_CONTAINER(widget), webview, identifier);
  if (!view) return std::unexpected(std::move(view).error());
  self->webview_ = std::move(*view);
  // What a screen reader calls the page's place in the window.
  atk_object_set_name(gtk_widget_get_accessible(self->webview_->widget()), spec.title.c_str());
  if (webview.drag_drop) {
    NativeWindow* w = self.get();
    self->drop_target_ = std::make_unique<DropTarget>(
        w->webview_->widget(), [w](const webview::DragDrop& event) { w->events_->drag_drop(w->label_, event); });
  }

  if (spec.maximized) gtk_window_maximize(window);
  if (spec.fullscreen) gtk_window_fullscreen(window);
  if (spec.visible) {
    // The web view shows itself as its own options say.
    gtk_widget_show(widget);
    if (spec.focused) gtk_window_present(window);
  }
  return self;
}

void NativeWindow::place(const window::WindowSpec& spec) {
  GtkWindow* window = GTK_WINDOW(window_.get());
  // GTK measures sizes and positions in application pixels (logical), and
  // so do the monitor's work area and the geometry hints: the portable
  // rules run here at scale 1.
  const geometry::LogicalSize requested =
      spec.inner_size.value_or(geometry::to_logical(geometry::PhysicalSize{800, 600}, scale_factor()));
  const geometry::LogicalSize size = geometry::clamp_size(requested, spec.limits);
  gtk_window_set_default_size(window, to_int(size.width), to_int(size.height));

  GdkGeometry hints{};
  int mask = 0;
  if (spec.limits.min_width || spec.limits.min_height) {
    hints.min_width = to_int(spec.limits.min_width.value_or(0));
    hints.min_height = to_int(spec.limits.min_height.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (spec.limits.max_width || spec.limits.max_height) {
    hints.max_width = spec.limits.max_width ? to_int(*spec.limits.max_width) : G_MAXINT;
    hints.max_height = spec.limits.max_height ? to_int(*spec.limits.max_height) : G_MAXINT;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));

  if (spec.centre) {
    GdkMonitor* monitor = primary_monitor(gtk_widget_get_display(window_.get()));
    if (!monitor) return;  // the window manager places it
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    geometry::CentringInput input;
    input.inner_size = size;
    input.limits = spec.limits;
    input.scale = 1.0;
    input.decorated = spec.decorated;
    // The window manager's frame is unknown before the window is mapped;
    // the client area is centred.
    input.frame = geometry::Frame{};
    input.work_area = {area.x, area.y, area.x + area.width, area.y + area.height};
    const geometry::Centring centring = geometry::centre(input);
    // A window too large for the work area opens shrunk to fit it.
    if (centring.fitted_inner)
      gtk_window_set_default_size(window, to_int(centring.fitted_inner->width), to_int(centring.fitted_inner->height));
    gtk_window_move(window, centring.physical_position.x, centring.physical_position.y);
  } else if (spec.position) {
    gtk_window_move(window, geometry::to_physical_coordinate(spec.position->x, 1.0),
                    geometry::to_physical_coordinate(spec.position->y, 1.0));
  }
}

void NativeWindow::connect_signals() {
  GtkWidget* w = window_.get();
  signals_.emplace_back(w, "delete-event", callback(&NativeWindow::on_delete), this);
  signals_.emplace_back(w, "destroy", callback(&NativeWindow::on_destroy), this);
  signals_.emplace_back(w, "configure-event", callback(&NativeWindow::on_configure), this);
  signals_.emplace_back(w, "focus-in-event", callback(&NativeWindow::on_focus), this);
  signals_.emplace_back(w, "focus-out-event", callback(&NativeWindow::on_focus), this);
  if (GtkSettings* settings = gtk_settings_get_default()) {
    signals_.emplace_back(settings, "notify::gtk-theme-name", callback(&NativeWindow::on_theme_setting), this);
    signals_.emplace_back(settings, "notify::gtk-application-prefer-dark-theme",
                          callback(&NativeWindow::on_theme_setting), this);
  }
  if (!preferred_theme_) portal_watch_ = std::make_unique<PortalAppearanceWatch>([this] { update_theme(true); });
}

void NativeWindow::update_theme(bool report) {
  if (!alive_) return;
  const Theme theme = desktop_theme(preferred_theme_, forced_dark_);
  const bool changed = theme != theme_;
  theme_ = theme;
  // GTK's own widgets and the page's prefers-color-scheme follow GTK's
  // dark-variant setting: set it for a dark theme that GTK does not know of
  // yet, and take back only what was set here. (Written only when it
  // changes: the setting's change notice comes back here.)
  GtkSettings* settings = gtk_settings_get_default();
  gboolean prefer_dark = FALSE;
  if (settings) g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  if (settings && theme == Theme::dark && !prefer_dark) {
    forced_dark_ = true;
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  } else if (settings && theme == Theme::light && forced_dark_) {
    forced_dark_ = false;
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
  }
  if (report && changed) events_->theme_changed(label_, theme);
}

void NativeWindow::release() {
  if (!alive_) return;
  // The destruction happens from the queue, never inside the caller's event.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer widget) noexcept -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(widget));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window_.get()), g_object_unref);
}

void NativeWindow::destroy_now() {
  if (!alive_) return;
  quiet_ = true;
  gtk_widget_destroy(window_.get());
}

double NativeWindow::scale_factor() const {
  return window_ ? static_cast<double>(gtk_widget_get_scale_factor(window_.get())) : 1.0;
}

gboolean NativeWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  auto* w = static_cast<NativeWindow*>(self);
  // Every close route arrives here. GTK would destroy the window at once;
  // the application decides instead and releases it.
  w->events_->close_requested(w->label_);
  return TRUE;
}

void NativeWindow::on_destroy(GtkWidget*, gpointer self) noexcept {
  auto* w = static_cast<NativeWindow*>(self);
  w->alive_ = false;
  if (!w->quiet_) w->events_->destroyed(w->label_);
}

gboolean NativeWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) noexcept {
  auto* w = static_cast<NativeWindow*>(self);
  const double scale = w->scale_factor();
  w->events_->moved(w->label_, {event->x, event->y});
  w->events_->resized(w->label_, {geometry::to_physical(event->width, scale),
                                  geometry::to_physical(event->height, scale)});
  return FALSE;
}

gboolean NativeWindow::on_focus(GtkWidget*, GdkEventFocus* event, gpointer self) noexcept {
  auto* w = static_cast<NativeWindow*>(self);
  w->events_->focus_changed(w->label_, event->in != 0);
  return FALSE;
}

void NativeWindow::on_theme_setting(GObject*, GParamSpec*, gpointer self) noexcept {
  static_cast<NativeWindow*>(self)->update_theme(true);
}

}  // namespace talvo::window::gtk
