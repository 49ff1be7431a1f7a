// File drag and drop over the web view, handled by the window instead of the
// engine: a dragged file never reaches the page (it neither navigates to it
// nor sees drop events); file drags are reported as the window's drag-and-
// drop events, and any other drag gets no events and no drop effect.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "sys/gtk/gobject.hpp"
#include "webview/drag_drop.hpp"
#include "window/geometry.hpp"

namespace talvo::window::gtk {

class DropTarget {
 public:
  using Report = std::function<void(const webview::DragDrop&)>;
  // Takes the drops of `widget` away from it; `report` gets the events.
  DropTarget(GtkWidget* widget, Report report);
  ~DropTarget();
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

 private:
  // The drag under way, from its first motion to its leave or drop.
  struct Drag {
    GdkDragContext* context = nullptr;  // identity only
    bool asked = false;                 // the file list was requested
    bool valid = false;                 // it is a file drag
    bool dropping = false;
    geometry::Point position;
    std::vector<std::string> paths;
  };

  static gboolean on_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer self) noexcept;
  static void on_leave(GtkWidget*, GdkDragContext* context, guint time, gpointer self) noexcept;
  static gboolean on_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer self) noexcept;
  static void on_data(GtkWidget*, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint info,
                      guint time, gpointer self) noexcept;
  static gboolean report_leave(gpointer self) noexcept;

  [[nodiscard]] geometry::Point physical(gint x, gint y) const;
  void report(webview::DragDrop::Kind kind, bool with_paths);

  GtkWidget* widget_;
  Report report_;
  Drag drag_;
  guint leave_source_ = 0;  // a leave waiting to see whether a drop follows
  std::vector<sys::gtk::Signal> signals_;
};

}  // namespace talvo::window::gtk
