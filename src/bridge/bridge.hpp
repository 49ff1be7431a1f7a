// The page bridge: the application's side of the ipc custom scheme and of
// the web view's message channel, and the scripts every page receives.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http.hpp"
#include "bridge/capabilities.hpp"
#include "bridge/drop_reports.hpp"
#include "bridge/invoke_key.hpp"
#include "bridge/message.hpp"
#include "local/scheme_transport.hpp"

namespace talvo::bridge {

// Whether a web view with this label exists (the web view registry's lookup).
using WebViewLookup = std::function<bool(std::string_view label)>;

class PageBridge {
 public:
  // `capabilities` outlives the bridge; `service_origin` is the hosted
  // client's origin (its pages may hold the invoke key); `transport` is how
  // the web views address the shell's schemes.
  PageBridge(const CapabilitySet& capabilities, std::string service_origin, InvokeKey run_key,
             WebViewLookup webview_exists, local::SchemeTransport transport = {});

  // The answer to a request of the ipc scheme, or nothing when the
  // invocation is dropped (another invoke key than the run's). Runs on the
  // main thread and never fails: every bad request gets a defined answer.
  // A drop writes a line to standard error, at a rate the page cannot raise.
  [[nodiscard]] std::optional<SchemeResponse> handle_ipc(const SchemeRequest& request,
                                                         std::string_view window_label,
                                                         std::string_view webview_label) const;

  // handle_ipc for one web view, in the form the web view layer registers.
  // A dropped invocation is finished at once as a failed load (the network
  // error): no status, no headers, no body, so that the web view holds
  // nothing for it and the page gets no answer of any kind. The bridge must
  // outlive the handler.
  [[nodiscard]] SchemeHandler scheme_handler(std::string window_label, std::string webview_label) const;

  // handle_message for one web view, in the form the web view layer
  // registers. The bridge must outlive the handler.
  [[nodiscard]] WebMessageHandler message_handler(std::string window_label, std::string webview_label) const;

  // The script to evaluate in the page that posted `text` (a runCallback
  // call, or console.error for an unreadable message), or nothing when the
  // invocation is dropped.
  [[nodiscard]] std::optional<std::string> handle_message(std::string_view text, std::string_view source_url,
                                                          std::string_view window_label,
                                                          std::string_view webview_label) const;

  // The bridge scripts in injection order; the web view layer places the
  // window's ipc object before them.
  [[nodiscard]] std::vector<std::string> initialization_scripts(std::string_view window_label,
                                                                std::string_view webview_label) const;

  [[nodiscard]] const InvokeKey& run_key() const noexcept { return run_key_; }

 private:
  // A line for a drop, when its rate allows one (any thread).
  void report_dropped(std::string_view way) const;

  struct DropLog {
    std::mutex mutex;
    DropReports reports;
  };
  const CapabilitySet& capabilities_;
  std::string service_origin_;
  InvokeKey run_key_;
  std::shared_ptr<DropLog> drops_ = std::make_shared<DropLog>();
  WebViewLookup webview_exists_;
  local::SchemeTransport transport_;
};

}  // namespace talvo::bridge
