// Our own implementation of the two loader functions, used when no
// WebView2Loader.dll sits beside the executable.
#pragma once

#include <optional>
#include <string>

#include "webview/webview2/loader.hpp"

namespace talvo::webview2 {

// The version query and environment creation over the installed runtime
// (or a fixed-version folder an argument or override names).
LoaderFunctions builtin_loader_functions();

// The version text of the installed runtime the program finds when no
// override and no option narrows the search (every channel, the machine's
// installation before the user's); nullopt when there is none. The
// installer asks this before it fetches the runtime.
std::optional<std::wstring> installed_runtime_version();

}  // namespace talvo::webview2
