// Custom-scheme requests: from the runtime's request to the scheme
// handler's request form, and the handler's answer back to a response.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "shell/http.hpp"
#include "window/win32/webview2/abi.hpp"
#include "window/win32/webview2/com_ptr.hpp"

namespace talvo::win32::wv2 {

struct SchemeRouting {
  const std::map<std::string, SchemeHandler>* schemes = nullptr;
  bool https = false;
  webview2::ComPtr<ICoreWebView2Environment> environment;
  HWND host = nullptr;       // the window whose queue carries answers to the main thread
  DWORD main_thread = 0;
};

// The WebResourceRequested handling: picks the scheme by the address, reads
// the request and hands it to that scheme's handler with a responder.
// Requests of no registered scheme are left to the runtime.
HRESULT route_resource_request(const SchemeRouting& routing, ICoreWebView2WebResourceRequestedEventArgs* args);

}  // namespace talvo::win32::wv2
