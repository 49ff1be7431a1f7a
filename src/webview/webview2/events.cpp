// The web view's event handling. Each handler only reads the event, asks
// the portable rule or the window, and writes the answer back.
#include "webview/webview2/host.hpp"

#include "rules/navigation_rules.hpp"
#include "webview/event_answers.hpp"
#include "url/url.hpp"
#include "sys/win32/text.hpp"

namespace talvo::webview2 {

using namespace talvo::sys::win32;  // handles, wide text, system texts
namespace {

using webview2::CoTaskString;

rules::WindowFeatures read_features(ICoreWebView2NewWindowRequestedEventArgs* args) {
  rules::WindowFeatures features;
  ComPtr<ICoreWebView2WindowFeatures> requested;
  if (FAILED(args->get_WindowFeatures(requested.put())) || !requested) return features;
  BOOL has_position = FALSE;
  BOOL has_size = FALSE;
  UINT32 a = 0;
  UINT32 b = 0;
  if (SUCCEEDED(requested->get_HasPosition(&has_position)) && has_position &&
      SUCCEEDED(requested->get_Left(&a)) && SUCCEEDED(requested->get_Top(&b))) {
    features.left = static_cast<std::int32_t>(a);
    features.top = static_cast<std::int32_t>(b);
  }
  if (SUCCEEDED(requested->get_HasSize(&has_size)) && has_size && SUCCEEDED(requested->get_Width(&a)) &&
      SUCCEEDED(requested->get_Height(&b))) {
    features.width = a;
    features.height = b;
  }
  return features;
}

// The new-window rule's answer written on the event: not handled lets the
// runtime open its own window, handled without a new web view opens none.
void apply_new_window_answer(ICoreWebView2NewWindowRequestedEventArgs* args, ICoreWebView2Deferral* deferral,
                             const rules::NewWindowRule& rule, const std::string& address,
                             const rules::WindowFeatures& features) {
  const webview::NewWindowAction action = webview::new_window_action(rule, address, features);
  args->put_Handled(action == webview::NewWindowAction::engine_window ? FALSE : TRUE);
  // Without a deferral the answer is written while the event is still open.
  if (deferral) deferral->Complete();
}

}  // namespace

HRESULT WebView2Host::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  if (!args) return E_INVALIDARG;
  // An address that cannot be read is checked as the empty text, which no
  // rule accepts: the navigation is refused.
  CoTaskString uri;
  if (FAILED(args->get_Uri(uri.put()))) uri = CoTaskString();
  // The shell's built-in modules add no navigation hooks of their own.
  std::string address = narrow(uri.view());
  const bool allowed = notice_pass_ ? notice_pass_->check(address, options_.navigation_rule, {})
                                    : rules::navigation_check(address, options_.navigation_rule, {});
  if (!allowed) {
    args->put_Cancel(TRUE);
    last_navigation_.clear();
    last_navigation_id_.reset();
    return S_OK;
  }
  last_navigation_ = std::move(address);
  UINT64 id = 0;
  last_navigation_id_ = SUCCEEDED(args->get_NavigationId(&id)) ? std::optional<UINT64>(id) : std::nullopt;
  return S_OK;
}

HRESULT WebView2Host::on_navigation_completed(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
  (void)on_page_load(sender);
  if (!args || !notice_pass_ || !webview_) return S_OK;
  BOOL success = TRUE;
  if (FAILED(args->get_IsSuccess(&success)) || success) return S_OK;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args->get_WebErrorStatus(&status))) return S_OK;
  // Only the end of the navigation that was let through counts.
  UINT64 id = 0;
  if (last_navigation_id_ && SUCCEEDED(args->get_NavigationId(&id)) && id != *last_navigation_id_) return S_OK;
  const rules::LoadFailure failure = rules::classify_web_error_status(static_cast<std::uint32_t>(status));
  if (!notice_pass_->arm(last_navigation_, failure, options_.navigation_rule)) return S_OK;
  // The notice navigation raises NavigationStarting like any other and
  // passes there on the pass; a runtime that refuses to start it leaves the
  // pass unused, so it must not stay armed for a later navigation.
  if (FAILED(webview_->Navigate(notice_address_.c_str()))) notice_pass_->disarm();
  return S_OK;
}

HRESULT WebView2Host::on_page_load(ICoreWebView2* sender) {
  // The document's address goes to the page-load listeners; this shell's
  // modules have none, so reading it is all there is to do.
  if (sender) {
    CoTaskString source;
    (void)sender->get_Source(source.put());
  }
  return S_OK;
}

HRESULT WebView2Host::on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args) {
  if (!args) return E_INVALIDARG;
  // An unreadable address is refused like one that does not parse; returning
  // without an answer would let the runtime open its own window.
  CoTaskString uri;
  if (FAILED(args->get_Uri(uri.put()))) uri = CoTaskString();
  std::string address = narrow(uri.view());
  rules::WindowFeatures features = read_features(args);
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    apply_new_window_answer(args, nullptr, options_.new_window_rule, address, features);
    return S_OK;
  }
  auto held = ComPtr<ICoreWebView2NewWindowRequestedEventArgs>::retain(args);
  auto decide = [held, deferral, rule = options_.new_window_rule, address, features] {
    apply_new_window_answer(held.get(), deferral.get(), rule, address, features);
  };
  // The decision is taken later on the main thread, with the event held
  // open by its deferral; if the host cannot carry it, take it now.
  if (!post_work(host_, decide)) decide();
  return S_OK;
}

HRESULT WebView2Host::on_download_starting(ICoreWebView2DownloadStartingEventArgs* args) {
  if (!args) return E_INVALIDARG;
  ComPtr<ICoreWebView2DownloadOperation> download;
  if (SUCCEEDED(args->get_DownloadOperation(download.put())) && download) {
    CoTaskString address;
    (void)download->get_Uri(address.put());
  }
  const webview::downloads::DownloadAnswer answer = webview::downloads::to_proposed_file();
  if (!answer.save) {
    args->put_Cancel(TRUE);
  } else if (answer.file) {
    args->put_ResultFilePath(widen(*answer.file).c_str());
  } else {
    // The proposed file is written back as it was read: its path is never
    // converted on the way.
    CoTaskString proposed;
    if (SUCCEEDED(args->get_ResultFilePath(proposed.put()))) args->put_ResultFilePath(proposed.get());
  }
  args->put_Handled(answer.engine_interface ? FALSE : TRUE);
  return S_OK;
}

HRESULT WebView2Host::on_window_close_requested() {
  // Nothing calls into the closed web view again.
  if (webview::page_close_action(static_cast<bool>(webview_)) == webview::PageCloseAction::close_web_view) {
    close_web_view();
  }
  return S_OK;
}

HRESULT WebView2Host::on_fullscreen_changed(ICoreWebView2* sender) {
  BOOL fullscreen = FALSE;
  if (!sender || FAILED(sender->get_ContainsFullScreenElement(&fullscreen))) return S_OK;
  events_.fullscreen_requested(fullscreen != FALSE);
  return S_OK;
}

HRESULT WebView2Host::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args || !options_.web_message_handler) return S_OK;
  CoTaskString source;
  CoTaskString text;
  if (FAILED(args->get_Source(source.put()))) return S_OK;
  // Only text messages travel on the channel; window.ipc posts text.
  if (FAILED(args->TryGetWebMessageAsString(text.put()))) return S_OK;
  const std::optional<std::string> script = options_.web_message_handler(narrow(text.view()), narrow(source.view()));
  if (script && webview_) {
    auto ignore = make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) { return S_OK; });
    webview_->ExecuteScript(widen(*script).c_str(), ignore.get());
  }
  return S_OK;
}

}  // namespace talvo::webview2
