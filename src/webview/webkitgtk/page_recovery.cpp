#include "webview/webkitgtk/page_recovery.hpp"

#include "rules/navigation_rules.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals
namespace {

// The one address a frame may have that the rule refuses; the top document
// never keeps it.
constexpr std::string_view srcdoc = "about:srcdoc";

std::size_t header_lines(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  std::size_t lines = 0;
  if (headers) {
    soup_message_headers_foreach(
        headers, [](const char*, const char*, gpointer count) { ++*static_cast<std::size_t*>(count); }, &lines);
  }
  return lines;
}

std::string_view navigation_address(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, const webview::WebViewOptions& options,
                           std::optional<rules::NoticePass>& notice)
    : view_(view), options_(options), notice_(notice), last_allowed_(options.start_address.href()) {
  if (options_.process_ended_page) ended_pass_.emplace(*options_.process_ended_page);
  signals_.emplace_back(view, "decide-policy", callback(&PageRecovery::on_decide_policy), this);
  signals_.emplace_back(view, "load-changed", callback(&PageRecovery::on_load_changed), this);
  signals_.emplace_back(view, "web-process-terminated", callback(&PageRecovery::on_process_terminated), this);
}

gboolean PageRecovery::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        gpointer self) noexcept {
  auto* recovery = static_cast<PageRecovery*>(self);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return recovery->take_refused_tunnel(WEBKIT_RESPONSE_POLICY_DECISION(decision)) ? TRUE : FALSE;
  }
  rules::NoticePass* pass = recovery->ended_pass_ ? &*recovery->ended_pass_ : nullptr;
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !pass || !pass->armed()) return FALSE;
  // The armed pass lets exactly the program's own page through, once; any
  // other navigation uses it up and goes on to the web view's own check.
  static const rules::NavigationRule nothing_else = [](const url::Url&) { return false; };
  if (!pass->check(navigation_address(decision), nothing_else, {})) return FALSE;
  webkit_policy_decision_use(decision);
  return TRUE;
}

bool PageRecovery::take_refused_tunnel(WebKitResponsePolicyDecision* decision) {
  if (!notice_ || !options_.offline_notice || !webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
    return false;
  }
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  if (!response) return false;
  // Seen here: the HTTP status and the header lines. A proxy's refusal of
  // the tunnel arrives with the status alone and no header line at all (the
  // proxy's own headers stay on the tunnel request), it is never followed
  // by a load failure, and its empty body would be offered as a download.
  // The TLS certificate cannot tell it yet: the engine reports the main
  // resource's certificate only once the page is committed, which such an
  // answer never is.
  const rules::TopLevelAnswer answer{webkit_uri_response_get_status_code(response), header_lines(response)};
  const char* uri = webkit_uri_response_get_uri(response);
  if (!notice_->arm(uri ? uri : "", rules::classify_top_level_answer(answer), options_.navigation_rule)) {
    return false;
  }
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
  // The notice load passes the navigation check on the armed pass.
  webkit_web_view_load_uri(view_, options_.offline_notice->c_str());
  return true;
}

void PageRecovery::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) noexcept {
  auto* recovery = static_cast<PageRecovery*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || event != WEBKIT_LOAD_COMMITTED) return;
  if (std::string_view(uri) == srcdoc) {
    // Only a frame may be at about:srcdoc. The navigation check lets it
    // pass for every frame, because the engine does not say which frame
    // navigates (nor does it report the top document's address before the
    // new document is committed); so the top document that got there is
    // taken back at once to where it was.
    if (webkit_web_view_can_go_back(view)) {
      webkit_web_view_go_back(view);
    } else {
      webkit_web_view_load_uri(view, recovery->last_allowed_.c_str());
    }
    return;
  }
  recovery->committed(uri);
}

void PageRecovery::committed(const char* uri) {
  if (rules::navigation_check(uri, options_.navigation_rule, {})) last_allowed_ = uri;
}

void PageRecovery::on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                         gpointer self) noexcept {
  // Whatever ended it (a crash, the memory limit, a kill), the page comes
  // back, until it keeps ending.
  auto* recovery = static_cast<PageRecovery*>(self);
  const auto answer = recovery->limit_.ended(webview::ProcessEndLimit::Clock::now());
  if (answer == webview::ProcessEndAnswer::reload) {
    webkit_web_view_load_uri(view, recovery->last_allowed_.c_str());
  } else if (recovery->ended_pass_ && recovery->ended_pass_->arm()) {
    webkit_web_view_load_uri(view, recovery->options_.process_ended_page->c_str());
  }
}

}  // namespace talvo::webkitgtk
