// The find bar of the Linux web view: a search entry floating over the top
// right corner of the page (an overlay child of the view's GtkOverlay),
// hidden until asked for. Typing searches the page with the engine's find
// controller, case-insensitively and around the end; the matches are
// highlighted by the engine and counted in the bar.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "sys/gtk/gobject.hpp"

namespace talvo::webkitgtk {

class FindBar {
 public:
  FindBar(WebKitWebView* view, GtkOverlay* overlay);
  ~FindBar();
  FindBar(const FindBar&) = delete;
  FindBar& operator=(const FindBar&) = delete;

  // Shows the bar (if hidden) and gives its entry the focus with the text
  // selected, so typing replaces it; an earlier text is searched again.
  void open();
  // The next or previous match; a hidden bar opens first.
  void next();
  void previous();
  // Hides the bar, takes the matches' highlight away and gives the focus
  // back to the page: to its focused element and selection as they were
  // when the bar opened, unless the user has been in the page since.
  void close();

  [[nodiscard]] GtkWidget* widget() const noexcept { return bar_.get(); }
  [[nodiscard]] GtkWidget* entry() const noexcept { return entry_; }

 private:
  void search();
  void step(bool forward);
  // The controller holds the entry's text.
  [[nodiscard]] bool current() const;
  void show_count(guint count);

  static void on_search_changed(GtkSearchEntry*, gpointer self) noexcept;
  static void on_counted(WebKitFindController*, guint count, gpointer self) noexcept;
  static void on_failed(WebKitFindController*, gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static gboolean on_page_focus(GtkWidget*, GdkEvent*, gpointer self) noexcept;
  static void on_next(GtkButton*, gpointer self) noexcept;
  static void on_previous(GtkButton*, gpointer self) noexcept;
  static void on_close(GtkButton*, gpointer self) noexcept;

  sys::gtk::Ref<WebKitWebView> view_;
  WebKitFindController* finder_;  // the view's own
  // Owned by the overlay; these keep the objects for the disconnections.
  sys::gtk::Ref<GtkWidget> bar_;
  GtkWidget* entry_ = nullptr;
  GtkWidget* count_ = nullptr;
  bool searching_ = false;  // the controller holds `searched_`
  std::string searched_;
  bool restore_focus_ = false;  // the page's focus, kept when the bar opened, goes back when it closes
  std::vector<sys::gtk::Signal> signals_;
};

}  // namespace talvo::webkitgtk
