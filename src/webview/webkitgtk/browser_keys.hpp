// The browser keys of the Linux web view: the engine has none, so this
// carries out webview::keys (the table of which key does what) on the view
// and its find bar. Reload and history navigations go through the view's
// "decide-policy" like every other navigation, so the navigation rule holds
// for them.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

#include "sys/gtk/gobject.hpp"
#include "webview/browser_keys.hpp"
#include "webview/webkitgtk/find_bar.hpp"

namespace talvo::webkitgtk {

// A key event as the table reads it; none for a key the table has no
// name for.
[[nodiscard]] std::optional<webview::keys::KeyPress> key_press(const GdkEventKey& event);

class BrowserKeys {
 public:
  // `overlay` holds the view; the find bar goes over it.
  BrowserKeys(WebKitWebView* view, GtkOverlay* overlay);
  BrowserKeys(const BrowserKeys&) = delete;
  BrowserKeys& operator=(const BrowserKeys&) = delete;
  ~BrowserKeys();

 private:
  // The find bar, made the first time it is asked for (most starts never
  // open it).
  FindBar& find_bar();
  // Runs the command, if any; whether there was one (the key is used up).
  gboolean act(std::optional<webview::keys::Command> command);
  void run(webview::keys::Command command);

  static gboolean on_page_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  static gboolean on_key_the_bar_left(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  static void on_page_verdict(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept;
  static gboolean on_find_bar_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept;
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self) noexcept;

  sys::gtk::Ref<WebKitWebView> view_;
  GtkOverlay* overlay_;  // the view's; the find bar goes into it
  std::unique_ptr<FindBar> find_bar_;
  std::vector<sys::gtk::Signal> signals_;
};

}  // namespace talvo::webkitgtk
