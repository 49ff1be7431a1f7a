#include "window/gtk/drop_target.hpp"

#include "webview/dropped_files.hpp"
#include "window/geometry.hpp"

namespace talvo::window::gtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

GdkAtom uri_list() { return gdk_atom_intern_static_string("text/uri-list"); }

}  // namespace

DropTarget::DropTarget(GtkWidget* widget, Report report) : widget_(widget), report_(std::move(report)) {
  // No default handling: every answer below is given by hand.
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_unset(widget);
  gtk_drag_dest_set(widget, GtkDestDefaults{}, &target, 1, GDK_ACTION_COPY);
  signals_.emplace_back(widget, "drag-motion", callback(&DropTarget::on_motion), this);
  signals_.emplace_back(widget, "drag-leave", callback(&DropTarget::on_leave), this);
  signals_.emplace_back(widget, "drag-drop", callback(&DropTarget::on_drop), this);
  signals_.emplace_back(widget, "drag-data-received", callback(&DropTarget::on_data), this);
}

DropTarget::~DropTarget() {
  if (leave_source_ != 0) g_source_remove(leave_source_);
}

geometry::Point DropTarget::physical(gint x, gint y) const {
  const double scale = gtk_widget_get_scale_factor(widget_);
  return {geometry::to_physical_coordinate(x, scale), geometry::to_physical_coordinate(y, scale)};
}

void DropTarget::report(webview::DragDrop::Kind kind, bool with_paths) {
  webview::DragDrop event;
  event.kind = kind;
  if (with_paths) event.paths = drag_.paths;
  event.position = drag_.position;
  report_(event);
}

gboolean DropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self) noexcept {
  auto* t = static_cast<DropTarget*>(self);
  if (t->leave_source_ != 0) {
    // The drag left and came back: its leave is reported, then it starts anew.
    g_source_remove(t->leave_source_);
    report_leave(t);
  }
  if (t->drag_.context != context) {
    t->drag_ = Drag{};
    t->drag_.context = context;
  }
  t->drag_.position = t->physical(x, y);
  if (!t->drag_.asked) {
    // Whether this is a file drag shows only in its data: ask once; the
    // enter event and the copy effect follow when the list arrives.
    t->drag_.asked = true;
    if (gtk_drag_dest_find_target(widget, context, nullptr) == uri_list()) {
      gtk_drag_get_data(widget, context, uri_list(), time);
    }
    gdk_drag_status(context, GdkDragAction{}, time);
    return TRUE;
  }
  if (!t->drag_.valid) {
    gdk_drag_status(context, GdkDragAction{}, time);
    return TRUE;
  }
  t->report(webview::DragDrop::Kind::over, false);
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void DropTarget::on_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self) noexcept {
  auto* t = static_cast<DropTarget*>(self);
  if (t->drag_.context != context || !t->drag_.valid || t->leave_source_ != 0) return;
  // GTK also leaves right before a drop: the leave is reported only when
  // no drop follows it.
  t->leave_source_ = g_idle_add(&DropTarget::report_leave, t);
}

gboolean DropTarget::report_leave(gpointer self) noexcept {
  auto* t = static_cast<DropTarget*>(self);
  t->leave_source_ = 0;
  if (t->drag_.dropping) return G_SOURCE_REMOVE;  // the drop ends the drag
  if (t->drag_.valid) t->report(webview::DragDrop::Kind::leave, false);
  t->drag_ = Drag{};
  return G_SOURCE_REMOVE;
}

gboolean DropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                             gpointer self) noexcept {
  auto* t = static_cast<DropTarget*>(self);
  if (t->drag_.context != context || !t->drag_.valid) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  t->drag_.dropping = true;
  t->drag_.position = t->physical(x, y);
  // The file list is read again for the drop itself.
  gtk_drag_get_data(widget, context, uri_list(), time);
  return TRUE;
}

void DropTarget::on_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
                         gpointer self) noexcept {
  auto* t = static_cast<DropTarget*>(self);
  if (t->drag_.context != context) return;
  const guchar* bytes = data ? gtk_selection_data_get_data(data) : nullptr;
  const gint length = data ? gtk_selection_data_get_length(data) : -1;
  std::optional<std::vector<std::string>> paths;
  if (bytes && length > 0) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    paths = webview::dropped::file_paths(text);
  }
  if (t->drag_.dropping) {
    if (paths) {
      t->drag_.paths = std::move(*paths);
      t->report(webview::DragDrop::Kind::drop, true);
    }
    gtk_drag_finish(context, paths.has_value(), FALSE, time);
    t->drag_ = Drag{};
    return;
  }
  t->drag_.valid = paths.has_value();
  if (!paths) return;
  t->drag_.paths = std::move(*paths);
  t->report(webview::DragDrop::Kind::enter, true);
  gdk_drag_status(context, GDK_ACTION_COPY, time);
}

}  // namespace talvo::window::gtk
