// The web view's permission requests put to the user: each engine request
// mapped to the portable kinds, answered as webview::permissions decides,
// and where it asks, a modal prompt over the window naming the origin and
// what it wants (Block the default; Escape and closing block). Answers hold
// for the run. The engine's notification permissions and the Permissions
// API's state follow them; a shown notification, once activated, brings the
// window to the front.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <vector>

#include "sys/gtk/gobject.hpp"
#include "url/origin.hpp"
#include "webview/permissions.hpp"

namespace talvo::webkitgtk {

class PermissionPrompts final {
 public:
  // Connects to the view's signals; the view outlives this object.
  explicit PermissionPrompts(WebKitWebView* view);
  ~PermissionPrompts();
  PermissionPrompts(const PermissionPrompts&) = delete;
  PermissionPrompts& operator=(const PermissionPrompts&) = delete;

 private:
  struct Pending {
    sys::gtk::Ref<GObject> request;  // a WebKitPermissionRequest
    url::Origin origin;
    std::vector<webview::permissions::Permission> kinds;
  };

  void settle(Pending pending);
  void show_next();
  void answer_shown(bool granted);
  void share_notification_answers();

  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) noexcept;
  static gboolean on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer self) noexcept;
  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) noexcept;
  static void on_initialize_notification_permissions(WebKitWebContext*, gpointer self) noexcept;
  static void on_response(GtkDialog*, gint response, gpointer self) noexcept;

  WebKitWebView* view_;
  webview::permissions::Answers answers_;
  // Requests wait here while another one's prompt is shown; the front one
  // is the shown one's.
  std::deque<Pending> queue_;
  sys::gtk::Ref<GtkWidget> dialog_;
  sys::gtk::Signal response_;
  std::vector<sys::gtk::Signal> signals_;
};

}  // namespace talvo::webkitgtk
