#include "webview/webkitgtk/find_bar.hpp"

#include <string>

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals
namespace {

// Counting stops here; the bar then says "more than" it.
constexpr guint max_counted = 1000;
constexpr guint search_options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// An icon button of the bar. Its name is the accessible name (a screen
// reader has no icon to read) and the tooltip says the key.
GtkWidget* bar_button(const char* icon, const char* name, const char* tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  // A click leaves the focus in the entry, so typing goes on there.
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_tooltip_text(button, tooltip);
  atk_object_set_name(gtk_widget_get_accessible(button), name);
  return button;
}

// Searching moves the page's selection to the match, which takes the caret
// out of the field the user was typing in. What had the focus and the
// selection is kept when the bar opens and put back when it closes (unless
// the user has been in the page since), so typing goes on where it was.
// Both run in a script world of the bar's own: the page's scripts cannot
// see or change them.
constexpr const char* page_world = "talvo-find-bar";
constexpr const char* keep_focus_script = R"js(
(() => {
  const active = document.activeElement, selection = getSelection();
  globalThis.keptFocus = {
    active, start: active?.selectionStart, end: active?.selectionEnd, direction: active?.selectionDirection,
    ranges: Array.from({ length: selection.rangeCount }, (_, i) => selection.getRangeAt(i).cloneRange()),
  };
})();
)js";
constexpr const char* restore_focus_script = R"js(
(() => {
  const kept = globalThis.keptFocus;
  globalThis.keptFocus = undefined;
  if (!kept) return;
  const selection = getSelection();
  selection.removeAllRanges();
  for (const range of kept.ranges) selection.addRange(range);
  const active = kept.active;
  if (!active || !active.isConnected || active === document.body) return;
  active.focus({ preventScroll: true });
  if (typeof kept.start === "number") active.setSelectionRange(kept.start, kept.end, kept.direction);
})();
)js";

void run_in_page(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, page_world, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

FindBar::FindBar(WebKitWebView* view, GtkOverlay* overlay)
    : view_(Ref<WebKitWebView>::retain(view)), finder_(webkit_web_view_get_find_controller(view)) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  gtk_container_set_border_width(GTK_CONTAINER(box), 4);
  entry_ = gtk_search_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
  gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), "Find in page");
  atk_object_set_name(gtk_widget_get_accessible(entry_), "Find in page");
  count_ = gtk_label_new(nullptr);
  gtk_widget_set_margin_start(count_, 6);
  gtk_widget_set_margin_end(count_, 6);
  GtkWidget* previous = bar_button("go-up-symbolic", "Previous match", "Previous match (Shift+Enter)");
  GtkWidget* next = bar_button("go-down-symbolic", "Next match", "Next match (Enter)");
  GtkWidget* close = bar_button("window-close-symbolic", "Close", "Close (Escape)");
  for (GtkWidget* child : {entry_, count_, previous, next, close})
    gtk_box_pack_start(GTK_BOX(box), child, FALSE, FALSE, 0);
  gtk_widget_show_all(box);

  // A frame in the window's background colour, in the top right corner; it
  // stays hidden (and so out of the focus chain) until opened.
  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(frame), GTK_STYLE_CLASS_BACKGROUND);
  gtk_container_add(GTK_CONTAINER(frame), box);
  gtk_widget_set_halign(frame, GTK_ALIGN_END);
  gtk_widget_set_valign(frame, GTK_ALIGN_START);
  gtk_widget_set_margin_end(frame, 16);
  gtk_overlay_add_overlay(overlay, frame);
  bar_ = Ref<GtkWidget>::retain(frame);

  signals_.emplace_back(entry_, "search-changed", callback(&FindBar::on_search_changed), this);
  signals_.emplace_back(previous, "clicked", callback(&FindBar::on_previous), this);
  signals_.emplace_back(next, "clicked", callback(&FindBar::on_next), this);
  signals_.emplace_back(close, "clicked", callback(&FindBar::on_close), this);
  signals_.emplace_back(finder_, "counted-matches", callback(&FindBar::on_counted), this);
  signals_.emplace_back(finder_, "failed-to-find-text", callback(&FindBar::on_failed), this);
  signals_.emplace_back(view, "focus-in-event", callback(&FindBar::on_page_focus), this);
  signals_.emplace_back(view, "load-changed", callback(&FindBar::on_load_changed), this);
}

FindBar::~FindBar() { signals_.clear(); }

void FindBar::open() {
  if (!gtk_widget_get_visible(bar_.get())) {
    run_in_page(view_.get(), keep_focus_script);
    restore_focus_ = true;
  }
  gtk_widget_show(bar_.get());
  gtk_widget_grab_focus(entry_);
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
  if (!searching_) search();
}

void FindBar::next() { step(true); }

void FindBar::previous() { step(false); }

void FindBar::step(bool forward) {
  if (!gtk_widget_get_visible(bar_.get())) {
    open();
  } else if (!current()) {
    search();
  } else if (forward) {
    webkit_find_controller_search_next(finder_);
  } else {
    webkit_find_controller_search_previous(finder_);
  }
}

bool FindBar::current() const { return searching_ && searched_ == gtk_entry_get_text(GTK_ENTRY(entry_)); }

void FindBar::close() {
  if (searching_) webkit_find_controller_search_finish(finder_);
  searching_ = false;
  gtk_widget_hide(bar_.get());
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
  if (restore_focus_) run_in_page(view_.get(), restore_focus_script);
  restore_focus_ = false;
}

void FindBar::search() {
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  searched_ = text ? text : "";
  gtk_style_context_remove_class(gtk_widget_get_style_context(entry_), GTK_STYLE_CLASS_ERROR);
  if (!text || !*text) {
    if (searching_) webkit_find_controller_search_finish(finder_);
    searching_ = false;
    gtk_label_set_text(GTK_LABEL(count_), "");
    return;
  }
  searching_ = true;
  // The search's own report counts what it found from where it stands; the
  // bar shows all the page's matches. (Counted first: counting takes the
  // search's marks of the other matches away.)
  webkit_find_controller_count_matches(finder_, text, search_options, max_counted);
  webkit_find_controller_search(finder_, text, search_options, max_counted);
}

void FindBar::show_count(guint count) {
  std::string text;
  if (count == 0) {
    text = "No matches";
    gtk_style_context_add_class(gtk_widget_get_style_context(entry_), GTK_STYLE_CLASS_ERROR);
  } else if (count > max_counted) {
    text = "More than " + std::to_string(max_counted) + " matches";
  } else {
    text = std::to_string(count) + (count == 1 ? " match" : " matches");
  }
  gtk_label_set_text(GTK_LABEL(count_), text.c_str());
}

void FindBar::on_search_changed(GtkSearchEntry*, gpointer self) noexcept {
  // The entry reports a change a moment after the typing; a search that
  // Enter started meanwhile has the same text already.
  auto* bar = static_cast<FindBar*>(self);
  if (!bar->current()) bar->search();
}

void FindBar::on_counted(WebKitFindController*, guint count, gpointer self) noexcept {
  static_cast<FindBar*>(self)->show_count(count);
}

void FindBar::on_failed(WebKitFindController*, gpointer self) noexcept { static_cast<FindBar*>(self)->show_count(0); }

gboolean FindBar::on_page_focus(GtkWidget*, GdkEvent*, gpointer self) noexcept {
  // The user went into the page while the bar was open: the page's focus
  // is theirs from now on.
  auto* bar = static_cast<FindBar*>(self);
  if (gtk_widget_get_visible(bar->bar_.get())) bar->restore_focus_ = false;
  return FALSE;
}

void FindBar::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept {
  // A new document has none of the old one's matches: the bar keeps its
  // text, and the next Enter searches the new page.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* bar = static_cast<FindBar*>(self);
  bar->searching_ = false;
  gtk_label_set_text(GTK_LABEL(bar->count_), "");
}

void FindBar::on_next(GtkButton*, gpointer self) noexcept { static_cast<FindBar*>(self)->next(); }

void FindBar::on_previous(GtkButton*, gpointer self) noexcept { static_cast<FindBar*>(self)->previous(); }

void FindBar::on_close(GtkButton*, gpointer self) noexcept { static_cast<FindBar*>(self)->close(); }

}  // namespace talvo::webkitgtk
