/*
 * Settles the engine's permission requests from remembered answers, or through a modal dialog
 * where those leave something to ask. A request becomes an origin with a list of kinds; settle
 * applies a ready verdict at once or queues the request, show_next opens a dialog for the front
 * entry, and answer_shown stores the answer, applies it and moves on to the next. A set dialog_ is
 * what makes later requests wait, so it has to be cleared before the next prompt. The same stored
 * answers feed permission state queries and the notification lists given to the web context.
 */
#include "webview/webkitgtk/permissions.hpp"

#include <string>

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
using webview::permissions::Permission;
using webview::permissions::Verdict;
namespace {

// A null address or one that does not parse gives an opaque origin, so callers can pass on what
// the engine returns without checking it.
url::Origin origin_of(const char* address) {
  const auto parsed = url::parse(address ? address : "");
  return parsed ? url::origin_of(*parsed) : url::Origin::opaque();
}

// The kinds an engine request asks for; none for a request of a type this
// build does not know (it is refused).
std::vector<Permission> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {Permission::notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {Permission::geolocation};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Screen capture also arrives as a user media request, so it is tested first and returned
    // alone, before the camera and microphone tests.
    if (webkit_user_media_permission_is_for_display_device(media)) return {Permission::display_capture};
    std::vector<Permission> kinds;
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(Permission::camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(Permission::microphone);
    return kinds;
  }
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {Permission::clipboard_read};
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return {Permission::pointer_lock};
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return {Permission::device_info};
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return {Permission::media_key_system};
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return {Permission::website_data_access};
  return {};
}

void apply(GObject* request, bool granted) {
  if (granted) {
    webkit_permission_request_allow(WEBKIT_PERMISSION_REQUEST(request));
  } else {
    webkit_permission_request_deny(WEBKIT_PERMISSION_REQUEST(request));
  }
}

// Prepending and one final reverse keep the input order without walking the list for each append.
// Opaque origins are skipped because they have no address to build a security origin from. The
// caller owns the list and its elements and releases both with free_security_origins.
GList* security_origins(const std::vector<url::Origin>& origins) {
  GList* list = nullptr;
  for (const url::Origin& o : origins) {
    if (o.is_opaque()) continue;
    list = g_list_prepend(list, webkit_security_origin_new_for_uri(o.serialize().c_str()));
  }
  return g_list_reverse(list);
}

void free_security_origins(GList* list) {
  g_list_free_full(list, [](gpointer o) { webkit_security_origin_unref(static_cast<WebKitSecurityOrigin*>(o)); });
}

void present_window_of(WebKitNotification*, gpointer view) noexcept {
  // The user activated one of the page's notifications: its window comes
  // to the front (the engine hands the click to the page as well).
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // A view outside any window gets back its own topmost ancestor, which is no window, so the check
  // has to come before the cast.
  if (gtk_widget_is_toplevel(toplevel)) gtk_window_present(GTK_WINDOW(toplevel));
}

}  // namespace

PermissionPrompts::PermissionPrompts(WebKitWebView* view) : view_(view) {
  signals_.emplace_back(view, "permission-request", callback(&PermissionPrompts::on_permission_request), this);
  signals_.emplace_back(view, "query-permission-state", callback(&PermissionPrompts::on_query_permission_state), this);
  signals_.emplace_back(view, "show-notification", callback(&PermissionPrompts::on_show_notification), this);
  // This signal belongs to the context, not the view; the engine raises it when it needs the
  // notification permissions known so far.
  signals_.emplace_back(webkit_web_view_get_context(view), "initialize-notification-permissions",
                        callback(&PermissionPrompts::on_initialize_notification_permissions), this);
}

PermissionPrompts::~PermissionPrompts() {
  // The handlers hold a bare pointer to this object, so they are disconnected before anything else
  // is taken down; the dialog's own handler goes before the dialog does.
  signals_.clear();
  response_.disconnect();
  if (dialog_) gtk_widget_destroy(dialog_.get());
  // The requests still waiting are refused by the engine when they go.
}

// The retained reference keeps the request alive after this handler returns, so the answer may
// come much later from the dialog. TRUE tells the engine that the request is taken care of.
gboolean PermissionPrompts::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                                                  gpointer self) noexcept {
  auto* prompts = static_cast<PermissionPrompts*>(self);
  // The engine names no requesting frame; every frame is held to the top
  // document's origin by the navigation check, so that origin asks.
  prompts->settle(
      {Ref<GObject>::retain(G_OBJECT(request)), origin_of(webkit_web_view_get_uri(prompts->view_)), kinds_of(request)});
  return TRUE;
}

void PermissionPrompts::settle(Pending pending) {
  const webview::permissions::Decision decision = answers_.decide(pending.origin, pending.kinds);
  if (decision.verdict != Verdict::ask) {
    apply(pending.request.get(), decision.verdict == Verdict::grant);
    return;
  }
  queue_.push_back(std::move(pending));
  // With a dialog open the request just waits; answer_shown calls show_next when that dialog is
  // answered.
  if (!dialog_) show_next();
}

// Works through the queue until an entry needs the user or none is left. The entry being asked
// about stays at the front, where answer_shown expects it. If two requests from one origin want
// notifications and the first is answered, the second can be settled here without a second dialog.
void PermissionPrompts::show_next() {
  while (!queue_.empty()) {
    const Pending& front = queue_.front();
    // An answer given meanwhile may settle a waiting request.
    const webview::permissions::Decision decision = answers_.decide(front.origin, front.kinds);
    if (decision.verdict != Verdict::ask) {
      apply(front.request.get(), decision.verdict == Verdict::grant);
      // This ends the life of what front refers to, so the loop starts over at once.
      queue_.pop_front();
      continue;
    }
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
    GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    const std::string text = webview::permissions::question(front.origin, decision.to_ask);
    // The text goes in as an argument to "%s", since a percent sign in it would otherwise be read
    // as a format directive.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    const std::string note(webview::permissions::prompt_note);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", note.c_str());
    const std::string title(webview::permissions::prompt_title);
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    const std::string block(webview::permissions::block_label);
    const std::string allow(webview::permissions::allow_label);
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), block.c_str(), GTK_RESPONSE_REJECT, allow.c_str(), GTK_RESPONSE_ACCEPT,
                           nullptr);
    // Enter answers Block; Escape and the close button end the dialog with
    // no answer of their own, which blocks too.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT)) {
      gtk_widget_grab_focus(button);
    }
    dialog_ = Ref<GtkWidget>::retain(dialog);
    // Connected before the dialog is shown. No nested main loop runs: this method returns and the
    // answer arrives through the signal.
    response_ = Signal(dialog, "response", callback(&PermissionPrompts::on_response), this);
    gtk_widget_show(dialog);
    return;
  }
}

void PermissionPrompts::on_response(GtkDialog*, gint response, gpointer self) noexcept {
  // Only the Allow button's response grants; closing the dialog gives a different response and
  // counts as Block.
  static_cast<PermissionPrompts*>(self)->answer_shown(response == GTK_RESPONSE_ACCEPT);
}

void PermissionPrompts::answer_shown(bool granted) {
  response_.disconnect();
  if (dialog_) gtk_widget_destroy(dialog_.get());
  // Left set, this would make settle queue later requests without showing them.
  dialog_ = {};
  if (queue_.empty()) return;
  const Pending pending = std::move(queue_.front());
  queue_.pop_front();
  // Answers are stored nowhere else and one dialog is open at a time, so this is still the list
  // the user was shown. One click covers it all: with camera and microphone both open, two answers
  // are stored with the same value.
  const std::vector<Permission> asked = answers_.decide(pending.origin, pending.kinds).to_ask;
  bool notifications = false;
  for (const Permission p : asked) {
    answers_.remember(pending.origin, p, granted);
    notifications = notifications || p == Permission::notifications;
  }
  // The verdict is taken afresh for the whole request, because it may also hold kinds that were
  // answered earlier and not asked about now.
  apply(pending.request.get(), answers_.decide(pending.origin, pending.kinds).verdict == Verdict::grant);
  if (notifications) share_notification_answers();
  show_next();
}

void PermissionPrompts::share_notification_answers() {
  // The engine's pages learn the answers (Notification.permission) from
  // these lists, in every page process.
  GList* allowed = security_origins(answers_.origins(Permission::notifications, true));
  GList* refused = security_origins(answers_.origins(Permission::notifications, false));
  // Both complete lists are sent each time, not just the latest change.
  webkit_web_context_initialize_notification_permissions(webkit_web_view_get_context(view_), allowed, refused);
  free_security_origins(allowed);
  free_security_origins(refused);
}

void PermissionPrompts::on_initialize_notification_permissions(WebKitWebContext*, gpointer self) noexcept {
  static_cast<PermissionPrompts*>(self)->share_notification_answers();
}

gboolean PermissionPrompts::on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query,
                                                      gpointer self) noexcept {
  auto* prompts = static_cast<PermissionPrompts*>(self);
  const char* name = webkit_permission_state_query_get_name(query);
  WebKitSecurityOrigin* security_origin = webkit_permission_state_query_get_security_origin(query);
  const OwnedText text(security_origin ? webkit_security_origin_to_string(security_origin) : nullptr);
  using webview::permissions::QueryState;
  const std::optional<QueryState> state = prompts->answers_.query(origin_of(text.get()), name ? name : "");
  // Without a state for this name the query is left unfinished and FALSE hands it back to the
  // engine.
  if (!state) return FALSE;
  webkit_permission_state_query_finish(query, *state == QueryState::granted  ? WEBKIT_PERMISSION_STATE_GRANTED
                                              : *state == QueryState::denied ? WEBKIT_PERMISSION_STATE_DENIED
                                                                             : WEBKIT_PERMISSION_STATE_PROMPT);
  return TRUE;
}

// The click handler depends on the view alone, not on this object, and is not kept in signals_.
gboolean PermissionPrompts::on_show_notification(WebKitWebView* view, WebKitNotification* notification,
                                                 gpointer) noexcept {
  // Tied to the view: a notification activated after the view has gone
  // reaches no handler.
  g_signal_connect_object(notification, "clicked", callback(&present_window_of), view, GConnectFlags{});
  return FALSE;  // the engine shows it through the desktop's notification service
}

}  // namespace talvo::webkitgtk
