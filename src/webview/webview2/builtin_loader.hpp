// Our own implementation of the two loader functions, used when no
// WebView2Loader.dll sits beside the executable.
#pragma once

#include "webview/webview2/loader.hpp"

namespace talvo::webview2 {

// The version query and environment creation over the installed runtime
// (or a fixed-version folder an argument or override names).
LoaderFunctions builtin_loader_functions();

}  // namespace talvo::webview2
