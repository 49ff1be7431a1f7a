// What the web view does when a page leaves the happy path: its process
// ends (the page is loaded again, and after too many ends the program's own
// page says so), a proxy refuses the tunnel to the service (the offline
// notice, as for any network failure), or the top document lands on
// about:srcdoc, which only a frame may show (undone at once).
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/offline_notice.hpp"
#include "sys/gtk/gobject.hpp"
#include "webview/options.hpp"
#include "webview/process_end.hpp"

namespace talvo::webkitgtk {

class PageRecovery {
 public:
  // Connects to `view` ahead of the web view's own navigation check, so it
  // must be made before that is connected. `options` and `notice` (the
  // offline notice's pass, none without a notice) outlive it.
  PageRecovery(WebKitWebView* view, const webview::WebViewOptions& options, std::optional<rules::NoticePass>& notice);
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) noexcept;
  static void on_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) noexcept;

  bool take_refused_tunnel(WebKitResponsePolicyDecision* decision);
  void committed(const char* uri);

  WebKitWebView* view_;
  const webview::WebViewOptions& options_;
  std::optional<rules::NoticePass>& notice_;
  // The pass to the program's own page once the reloading has stopped.
  std::optional<rules::NoticePass> ended_pass_;
  webview::ProcessEndLimit limit_;
  // The last top-level address the rule allowed: what comes back after the
  // page's process ends.
  std::string last_allowed_;
  std::vector<sys::gtk::Signal> signals_;
};

}  // namespace talvo::webkitgtk
