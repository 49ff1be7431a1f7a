#include "bridge/bridge.hpp"

#include <cstdio>
#include <utility>

#include "bridge/access.hpp"
#include "bridge/answers.hpp"
#include "bridge/message.hpp"
#include "bridge/request.hpp"
#include "bridge/scripts.hpp"

namespace talvo::bridge {

void PageBridge::report_dropped(std::string_view way) const {
  std::optional<std::string> line;
  {
    std::scoped_lock lock(drops_->mutex);
    line = drops_->reports.on_drop(way, DropReports::Clock::now());
  }
  if (line) {
    // Standard error may be a file, fully buffered, and the process ends
    // without flushing it: each line goes out at once.
    std::fputs(line->c_str(), stderr);
    std::fflush(stderr);
  }
}

PageBridge::PageBridge(const CapabilitySet& capabilities, std::string service_origin, InvokeKey run_key,
                       WebViewLookup webview_exists, local::SchemeTransport transport)
    : capabilities_(capabilities),
      service_origin_(std::move(service_origin)),
      run_key_(std::move(run_key)),
      webview_exists_(std::move(webview_exists)),
      transport_(transport) {}

std::optional<SchemeResponse> PageBridge::handle_ipc(const SchemeRequest& request, std::string_view window_label,
                                                     std::string_view webview_label) const {
  // A preflight carries no invocation to decide, so it is answered before the web view lookup and
  // the reading of the request.
  if (request.method == "OPTIONS") return scheme_preflight();
  if (request.method != "POST") return scheme_method_not_allowed();
  // Calling an empty std::function would throw, so a bridge without a lookup treats every web view
  // as absent.
  if (!webview_exists_ || !webview_exists_(webview_label)) {
    return scheme_unreadable("failed to acquire webview reference");
  }
  auto invocation = read_request(request);
  if (!invocation) return scheme_unreadable(invocation.error());
  // The context holds references and views, which is enough because it is used only during this
  // call. The invocation's headers view the request, so the request must stay alive until the
  // decision is made.
  auto answer = decide_and_dispatch(*invocation, {capabilities_, run_key_, window_label, webview_label, transport_});
  if (!answer) {
    report_dropped("ipc scheme");
    return std::nullopt;
  }
  return scheme_answer(*answer);
}

SchemeHandler PageBridge::scheme_handler(std::string window_label, std::string webview_label) const {
  return [this, window = std::move(window_label), webview = std::move(webview_label)](SchemeRequest request,
                                                                                      SchemeResponder respond) {
    std::optional<SchemeResponse> response = handle_ipc(request, window, webview);
    respond(response ? std::move(*response) : network_error());
  };
}

WebMessageHandler PageBridge::message_handler(std::string window_label, std::string webview_label) const {
  return [this, window = std::move(window_label), webview = std::move(webview_label)](
             const std::string& message, const std::string& source) {
    return handle_message(message, source, window, webview);
  };
}

std::optional<std::string> PageBridge::handle_message(std::string_view text, std::string_view source_url,
                                                      std::string_view window_label,
                                                      std::string_view webview_label) const {
  auto invocation = read_message(text, source_url);
  if (!invocation) return message_unreadable_script(invocation.error());
  auto answer = decide_and_dispatch(*invocation, {capabilities_, run_key_, window_label, webview_label, transport_});
  if (!answer) {
    report_dropped("message channel");
    return std::nullopt;
  }
  // The identifiers come from the message itself, since a script, unlike a scheme response, has no
  // request to be matched with.
  return message_answer_script(*answer, invocation->callback, invocation->error);
}

std::vector<std::string> PageBridge::initialization_scripts(std::string_view window_label,
                                                            std::string_view webview_label) const {
  const std::vector<std::string> origins = key_origins(service_origin_, transport_);
  const local::SchemeAddressPattern pattern = local::scheme_address_pattern(transport_);
  return page_scripts({run_key_.text(), origins, window_label, webview_label, pattern.prefix, pattern.suffix});
}

}  // namespace talvo::bridge
