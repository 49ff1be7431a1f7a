/*
 * Fills a web view's options so that its custom schemes, messages and scripts lead back to this
 * object. Each add_to call makes a local scheme of its own, while the documents, the policy, the
 * task pool and the bridge are shared by them all. The handlers are told apart by the window and
 * web view labels they are made with.
 */
#include "webview/content.hpp"

#include <utility>

#include "local/allowed_origin.hpp"
#include "local/local_origin.hpp"

namespace talvo::webview {

WebViewContent::WebViewContent(const local::DocumentTable& documents, std::string policy,
                               const bridge::CapabilitySet& capabilities, std::string service_origin,
                               bridge::InvokeKey key, bridge::WebViewLookup webview_exists, local::SchemeForm form)
    : documents_(&documents),
      policy_(policy.empty() ? std::nullopt : std::optional<std::string>(std::move(policy))),
      form_(form),
      bridge_(capabilities, std::move(service_origin), std::move(key), std::move(webview_exists),
              local::SchemeTransport{form, false}) {}

// The label, start address and https choice are read from the options here, so they must be set
// before the call.
void WebViewContent::add_to(webview::WebViewOptions& options, const std::string& window_label) {
  // Every window has exactly one web view, under the window's label.
  const std::string& webview_label = options.label.empty() ? window_label : options.label;
  const local::SchemeTransport transport{form_, options.https_scheme};
  auto scheme = std::make_unique<local::LocalScheme>(
      *documents_, policy_, local::allowed_origin(options.start_address, transport), pool_, transport);
  // The bare pointer stays good after the move: when schemes_ grows, it moves the owning pointers,
  // not the schemes they own.
  const local::LocalScheme* serving = scheme.get();
  schemes_.push_back(std::move(scheme));
  options.custom_schemes[std::string(local::scheme_name)] = [serving](SchemeRequest request,
                                                                      SchemeResponder respond) {
    serving->handle(std::move(request), std::move(respond));
  };
  // Both addresses lie under the local scheme's origin, built with the same transport as the
  // handler above.
  options.offline_notice = local::scheme_origin(local::scheme_name, transport) + "/";
  options.process_ended_page = local::scheme_origin(local::scheme_name, transport) + "/process-ended";
  options.custom_schemes[std::string(local::ipc_scheme_name)] = bridge_.scheme_handler(window_label, webview_label);
  options.web_message_handler = bridge_.message_handler(window_label, webview_label);
  // Scripts already in the options stay ahead of the bridge's; a second call on the same options
  // would append them again.
  for (std::string& script : bridge_.initialization_scripts(window_label, webview_label)) {
    options.initialization_scripts.push_back(std::move(script));
  }
}

}  // namespace talvo::webview
