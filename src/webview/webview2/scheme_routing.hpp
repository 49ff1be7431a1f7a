// Custom-scheme requests: from the runtime's request to the scheme
// handler's request form, and the handler's answer back to a response.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/http.hpp"
#include "webview2_abi/abi.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace talvo::webview2 {

// The requests handed to a scheme handler and not answered yet, with the
// runtime objects each answer needs. Runtime objects belong to the main
// thread: this table lives there, and a handler answering on another thread
// reaches it only with the request's number and the answer's bytes.
class PendingRequests {
 public:
  struct Pending {
    webview2::ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
    webview2::ComPtr<ICoreWebView2Deferral> deferral;
  };
  PendingRequests(webview2::ComPtr<ICoreWebView2Environment> environment,
                  webview2::ComPtr<ICoreWebView2WebResourceResponse> fallback)
      : environment_(std::move(environment)), fallback_(std::move(fallback)) {}
  PendingRequests(const PendingRequests&) = delete;
  PendingRequests& operator=(const PendingRequests&) = delete;
  ~PendingRequests() { cancel_all(); }

  std::uint64_t add(Pending pending);
  // Answers request `id` (if still pending; a network error as a failed
  // load), completes its deferral and lets both go.
  void answer(std::uint64_t id, const SchemeResponse& response);
  // Answers every pending request "503 Service Unavailable": the web view is
  // going away, and an unanswered request would go to the network.
  void cancel_all();
  // Lets every pending request and the runtime objects go without a call:
  // the runtime no longer answers (the creation was given up).
  void abandon() noexcept;
  [[nodiscard]] ICoreWebView2Environment* environment() const noexcept { return environment_.get(); }
  // The response put when no other can be made (answers must never fail).
  [[nodiscard]] ICoreWebView2WebResourceResponse* fallback() const noexcept { return fallback_.get(); }

 private:
  webview2::ComPtr<ICoreWebView2Environment> environment_;
  webview2::ComPtr<ICoreWebView2WebResourceResponse> fallback_;
  std::map<std::uint64_t, Pending> pending_;
  std::uint64_t next_ = 1;
};

// A response without a body for the answers of last resort.
webview2::ComPtr<ICoreWebView2WebResourceResponse> make_fallback_response(ICoreWebView2Environment* environment);

struct SchemeRouting {
  const std::map<std::string, SchemeHandler>* schemes = nullptr;
  bool https = false;
  std::shared_ptr<PendingRequests> pending;  // main thread only; handlers hold a weak reference
  HWND host = nullptr;       // the window whose queue carries answers to the main thread
  DWORD main_thread = 0;
};

// The WebResourceRequested handling: picks the scheme by the address, reads
// the request and hands it to that scheme's handler with a responder. Only
// our schemes' filters raise the event, so every request is answered by us,
// whatever fails.
HRESULT route_resource_request(const SchemeRouting& routing, ICoreWebView2WebResourceRequestedEventArgs* args);

}  // namespace talvo::webview2
