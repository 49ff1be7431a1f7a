// The web view's event handling. Each handler only reads the event, asks
// the portable rule and writes the answer back.
#include <filesystem>
#include <system_error>

#include "webview/event_answers.hpp"
#include "webview/frame_navigation.hpp"
#include "webview/webkitgtk/host.hpp"
#include "webview/user_folders.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

std::string request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // An address that cannot be read is checked as the empty text, which no
  // rule accepts.
  return uri ? uri : "";
}

// The download's file: a fresh name in the desktop's download folder. The
// engine is told never to overwrite, so a file that appears meanwhile is
// kept and the download fails instead.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) noexcept {
  const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const auto folder = webview::folders::download_folder(special ? std::optional<std::string>(special) : std::nullopt,
                                               std::string(g_get_home_dir()));
  std::error_code ec;
  if (folder) std::filesystem::create_directories(*folder, ec);
  const auto answer = webview::downloads::to_download_folder(
      ec ? std::nullopt : folder, suggested ? suggested : "", [](const std::string& p) {
        // A name whose state cannot be read counts as taken.
        std::error_code e;
        return std::filesystem::symlink_status(p, e).type() != std::filesystem::file_type::not_found;
      });
  if (!answer.save || !answer.file) {
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, answer.replace_existing ? TRUE : FALSE);
  webkit_download_set_destination(download, answer.file->c_str());
  return TRUE;
}

}  // namespace

gboolean WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept {
  auto* view = static_cast<WebView*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Every navigation action comes here: links, script, forms, refreshes
      // and each redirect. The engine does not say whether the action is
      // the top document's or an iframe's, so iframes get the same check:
      // a frame may show only what the top document may show (and its own
      // srcdoc markup). That keeps the top document's confinement whole, and
      // it keeps every sender on the message channel (which names no frame)
      // on the top document's origin. A refused action leaves the current
      // page in place.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const std::string address = request_uri(action);
      // An armed offline-notice pass lets exactly the notice through (and any
      // navigation disarms it); everything else gets the frames' check.
      const bool notice = view->notice_pass_ && view->notice_pass_->armed() &&
                          view->notice_pass_->check(address, view->options_.navigation_rule, {});
      if (notice || webview::frame_navigation_allowed(address, view->options_.navigation_rule)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // The engine has no window of its own to open: a request the rule lets
      // through goes on to "create", which gives no view, so nothing opens
      // either way. (The engine tells no window features here.)
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (webview::new_window_action(view->options_.new_window_rule, request_uri(action), {}) ==
          webview::NewWindowAction::engine_window) {
        return FALSE;
      }
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    default:
      return FALSE;  // responses: the engine's default (shown or downloaded)
  }
}

GtkWidget* WebView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) noexcept {
  // window.open: no view is given, so the page's call returns null.
  return nullptr;
}

void WebView::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) noexcept {
  // Silent: no dialog, no confirmation; the handler needs nothing of the view.
  g_signal_connect(download, "decide-destination", callback(&on_decide_destination), nullptr);
}

void WebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept {
  auto* view = static_cast<WebView*>(self);
  if (!result || !view->options_.web_message_handler) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Only text messages travel on the channel; window.ipc posts text.
  if (!value || !jsc_value_is_string(value)) return;
  const OwnedText text(jsc_value_to_string(value));
  // The channel does not name the sending frame: the top document's
  // address stands for it (every frame passes the same navigation check).
  const char* source = webkit_web_view_get_uri(view->view_.get());
  const std::optional<std::string> script =
      view->options_.web_message_handler(text.get() ? text.get() : "", source ? source : "");
  if (script) {
    webkit_web_view_evaluate_javascript(view->view_.get(), script->c_str(), static_cast<gssize>(script->size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

gboolean WebView::on_load_failed(WebKitWebView* web_view, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self) noexcept {
  // The engine raises this for the top document's load only.
  auto* view = static_cast<WebView*>(self);
  if (!view->notice_pass_ || !error || !web_view) return FALSE;
  const char* domain = g_quark_to_string(error->domain);
  const rules::LoadFailure failure = rules::classify_load_error(domain ? domain : "", error->code);
  if (!view->notice_pass_->arm(uri ? uri : "", failure, view->options_.navigation_rule)) return FALSE;
  // The notice load passes the navigation check on the pass; handled here,
  // the engine shows no error page of its own.
  webkit_web_view_load_uri(web_view, view->options_.offline_notice->c_str());
  return TRUE;
}

gboolean WebView::on_input_event(GtkWidget*, GdkEvent* event, gpointer) noexcept {
  // No zoom by pinching: the engine has no setting for it, so the gesture
  // never reaches it. (It has no zoom keys, and the wheel scrolls.)
  return event && event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
}

}  // namespace talvo::webkitgtk
