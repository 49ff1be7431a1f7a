// Raising the core web view's events: each calls the program's handlers on
// the main thread, then logs {"event": "answer", "name": ..., "handlers": n,
// ...what the program answered}. Deferred answers are logged again when the
// deferral completes ("deferral_completed").
#include "runtime_objects.hpp"

namespace fakewv2 {
namespace {

// Runs simulated browser events past the program's handlers and records how they reacted. For an
// event that carries arguments, the method builds an argument object, hands the same object to
// each handler in registration order, and afterwards reads the decisions back from it. State that
// a handler can query, such as the title, is stored before the handlers run. run_navigation chains
// the single events into a whole navigation. They share the navigation counter: the starting event
// takes a number and the later events of that navigation reuse it, so the starting event has to
// come first.
void log_answer(const char* name, int handlers, json answer) {
  json fields = std::move(answer);
  fields["name"] = name;
  fields["handlers"] = handlers;
  log_event("answer", std::move(fields));
}

// Filter patterns use "*" for any run of characters, as the runtime's do.
bool wildcard_match(std::string_view pattern, std::string_view text) {
  // An empty pattern matches just an empty text, so the whole text has to be covered, not a prefix
  // of it.
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    // The star may swallow nothing up to the whole text, hence <=. For "a*c" on "abc", the rest
    // "*c" meets "bc": skip 0 fails on 'b', skip 1 leaves "c" and matches.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (wildcard_match(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  // Any other character stands for itself, case included; "?" has no special meaning here.
  return !text.empty() && pattern.front() == text.front() && wildcard_match(pattern.substr(1), text.substr(1));
}

}  // namespace

bool CoreWebView::raise_navigation_starting(const std::wstring& uri, bool redirected, bool user_initiated) {
  // The post-increment gives the first navigation id 1 and leaves the counter at 2, so the later
  // events find the same id as next_navigation_ - 1.
  auto args = make_com<NavigationStartingArgs>(uri, redirected, user_initiated, next_navigation_++);
  const int n = navigation_starting_.invoke(
      [&](ICoreWebView2NavigationStartingEventHandler* h) { h->Invoke(this, args.get()); });
  json answer = args->answer();
  answer["uri"] = utf8(uri);
  answer["is_redirected"] = redirected;
  log_answer("NavigationStarting", n, std::move(answer));
  // True tells run_navigation to stop before the source changes.
  return args->cancelled();
}

void CoreWebView::raise_content_loading(bool error_page) {
  auto args = make_com<ContentLoadingArgs>(error_page, next_navigation_ - 1);
  // Handler results are ignored; this event gives the program nothing to decide.
  const int n = content_loading_.invoke([&](ICoreWebView2ContentLoadingEventHandler* h) { h->Invoke(this, args.get()); });
  log_answer("ContentLoading", n, {{"uri", utf8(source_)}});
}

void CoreWebView::raise_navigation_completed(bool success, int status) {
  auto args = make_com<NavigationCompletedArgs>(success, status, next_navigation_ - 1);
  const int n = navigation_completed_.invoke(
      [&](ICoreWebView2NavigationCompletedEventHandler* h) { h->Invoke(this, args.get()); });
  log_answer("NavigationCompleted", n, {{"uri", utf8(source_)}, {"is_success", success}, {"web_error_status", status}});
}

void CoreWebView::run_navigation(const std::wstring& uri, bool redirected, bool user_initiated) {
  // A cancelled navigation still gets its completed event, but source_ keeps the old address, and
  // that old address is what the completed event logs.
  if (raise_navigation_starting(uri, redirected, user_initiated)) {
    raise_navigation_completed(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
    return;
  }
  // Has to precede the events below, which log source_ as their uri. A failing navigation
  // therefore also reports the new address.
  set_source(uri);
  // The runtime shows its own error page for a navigation that fails.
  if (const std::optional<int> status = navigation_failure(uri)) {
    raise_navigation_completed(false, *status);
    return;
  }
  raise_content_loading(false);
  raise_navigation_completed(true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
}

void CoreWebView::raise_new_window_requested(const std::wstring& uri, const Features& features, bool user_initiated) {
  auto args = make_com<NewWindowRequestedArgs>(uri, features, user_initiated);
  const int n = new_window_requested_.invoke(
      [&](ICoreWebView2NewWindowRequestedEventHandler* h) { h->Invoke(this, args.get()); });
  json answer = args->answer();
  // Read after the handlers return: true marks this log entry as provisional.
  answer["deferred"] = args->deferred();
  log_answer("NewWindowRequested", n, std::move(answer));
}

void CoreWebView::raise_web_resource_requested(ComPtr<WebResourceRequest> request,
                                               COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  // The runtime raises the event only for requests that a filter covers; the
  // stand-in raises it anyway and tells which filter (if any) would have.
  CoTaskString uri;
  // The address is fetched first because the request is moved into the arguments further down.
  request->get_Uri(uri.put());
  json filter_match = nullptr;
  // The first filter that fits wins, in the order they were added. Request source kinds play no
  // part in the match.
  for (const json& filter : filters_) {
    const std::string pattern = filter.value("uri", std::string());
    const std::string filter_context = filter.value("context", std::string());
    if (wildcard_match(pattern, utf8(uri.view())) &&
        (filter_context == "ALL" || static_cast<int>(context) == filter.value("context_value", -1))) {
      filter_match = pattern;
      break;
    }
  }
  auto args = make_com<WebResourceRequestedArgs>(std::move(request), context);
  // Set before the handlers run, so the argument object already knows about the coverage while
  // they use it.
  if (!filter_match.is_null()) args->set_covered(utf8(uri.view()));
  const int n = web_resource_requested_.invoke(
      [&](ICoreWebView2WebResourceRequestedEventHandler* h) { h->Invoke(this, args.get()); });
  // Without a deferral the answer has to be complete by now; with one it may still come later.
  if (!args->deferred()) args->check_answered();
  json answer = args->answer();
  answer["deferred"] = args->deferred();
  answer["filter_match"] = filter_match;
  log_answer("WebResourceRequested", n, std::move(answer));
}

void CoreWebView::raise_web_message_received(const std::wstring& source, const std::wstring& json_text,
                                             const std::optional<std::wstring>& text) {
  auto args = make_com<WebMessageReceivedArgs>(source, json_text, text);
  const int n = web_message_received_.invoke(
      [&](ICoreWebView2WebMessageReceivedEventHandler* h) { h->Invoke(this, args.get()); });
  log_answer("WebMessageReceived", n, json::object());
}

void CoreWebView::raise_download_starting(const std::wstring& uri, const std::wstring& path, const std::wstring& mime) {
  auto operation = make_com<DownloadOperation>(uri, mime, path);
  // The operation moves into the arguments, which hold it from here on.
  auto args = make_com<DownloadStartingArgs>(std::move(operation), path);
  const int n = download_starting_.invoke(
      [&](ICoreWebView2DownloadStartingEventHandler* h) { h->Invoke(this, args.get()); });
  json answer = args->answer();
  answer["deferred"] = args->deferred();
  log_answer("DownloadStarting", n, std::move(answer));
}

void CoreWebView::raise_window_close_requested() {
  // The event has no arguments, so handlers receive null and must not use that parameter.
  const int n = window_close_requested_.invoke(
      [&](ICoreWebView2WindowCloseRequestedEventHandler* h) { h->Invoke(this, nullptr); });
  log_answer("WindowCloseRequested", n, json::object());
}

void CoreWebView::raise_full_screen_changed(bool value) {
  // Stored first, so a handler that calls get_ContainsFullScreenElement sees the new value.
  full_screen_ = value;
  const int n = full_screen_changed_.invoke(
      [&](ICoreWebView2ContainsFullScreenElementChangedEventHandler* h) { h->Invoke(this, nullptr); });
  log_answer("ContainsFullScreenElementChanged", n, {{"value", value}});
}

void CoreWebView::raise_document_title_changed(const std::wstring& title) {
  // Stored first, so get_DocumentTitle answers with the new title inside a handler.
  title_ = title;
  const int n = document_title_changed_.invoke(
      [&](ICoreWebView2DocumentTitleChangedEventHandler* h) { h->Invoke(this, nullptr); });
  log_answer("DocumentTitleChanged", n, {{"title", utf8(title)}});
}

void Controller::raise_focus(bool got) {
  // Both lists have the same handler type, which lets one reference stand for either.
  auto& list = got ? got_focus_ : lost_focus_;
  const int n = list.invoke([&](ICoreWebView2FocusChangedEventHandler* h) { h->Invoke(this, nullptr); });
  log_answer(got ? "GotFocus" : "LostFocus", n, json::object());
}

}  // namespace fakewv2
