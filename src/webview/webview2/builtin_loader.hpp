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

// The start's runtime probe over our own discovery: the version query's
// answer, as the version function gives it for no browser folder. What it
// found is kept for the environment creation that follows: the runtime's
// DLL is loaded here (the probe runs while the main thread creates the
// window), and the first creation without a browser folder whose options
// search the same channels takes that DLL and the overrides read here,
// with LoadLibrary's answer, instead of reading the registry and folders
// again. A loaded DLL keeps its version folder from being removed, so
// what was found stays valid; every later creation reads afresh.
HRESULT builtin_probe(LPWSTR* version);

// The version text of the installed runtime the program finds when no
// override and no option narrows the search (every channel, the machine's
// installation before the user's); nullopt when there is none. The
// installer asks this before it fetches the runtime.
std::optional<std::wstring> installed_runtime_version();

}  // namespace talvo::webview2
