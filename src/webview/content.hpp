// What the shell places in every web view it builds: the local scheme that
// serves the embedded documents, and the page bridge with its ipc scheme,
// its document scripts and its message channel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/capabilities.hpp"
#include "local/document_table.hpp"
#include "bridge/invoke_key.hpp"
#include "local/local_scheme.hpp"
#include "local/task_pool.hpp"
#include "webview/options.hpp"

namespace talvo::webview {

class WebViewContent {
 public:
  // `documents` and `capabilities` outlive the content; `policy` is the
  // configured content security policy (none when empty); `service_origin`
  // is the hosted client's origin; `form` is how the platform's web views
  // address the custom schemes.
  WebViewContent(const local::DocumentTable& documents, std::string policy, const bridge::CapabilitySet& capabilities,
                 std::string service_origin, bridge::InvokeKey key, bridge::WebViewLookup webview_exists,
                 local::SchemeForm form = local::SchemeForm::localhost_host);
  WebViewContent(const WebViewContent&) = delete;
  WebViewContent& operator=(const WebViewContent&) = delete;

  // Adds the local scheme, the ipc scheme, the bridge scripts and the
  // message handler to the options of the web view of `window_label`. The
  // content must outlive that web view. Main thread only.
  void add_to(webview::WebViewOptions& options, const std::string& window_label);

 private:
  const local::DocumentTable* documents_;
  std::optional<std::string> policy_;
  local::SchemeForm form_;
  local::TaskPool pool_;
  bridge::PageBridge bridge_;
  std::vector<std::unique_ptr<local::LocalScheme>> schemes_;  // one per web view
};

}  // namespace talvo::webview
