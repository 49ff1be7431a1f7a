// The WebView2 loader: WebView2Loader.dll, loaded at run time from the
// executable's own folder only, or else our own discovery of the installed
// runtime; and the runtime probe taken once.
#pragma once

#include "webview2_abi/abi.hpp"

namespace talvo::webview2 {

struct LoaderFunctions {
  webview2::CreateEnvironmentWithOptionsFn create_environment = nullptr;
  webview2::GetAvailableBrowserVersionStringFn browser_version = nullptr;
};

// The loader's functions, loading the DLL on first use: the built-in ones
// when the DLL is not there; null when the DLL lacks one of its two
// functions. The DLL stays loaded for the life of the process.
const LoaderFunctions* loader();

// The probe: the loader is present and reports an installed runtime. The
// first call decides; later calls return the stored answer.
bool probe_runtime();
// The stored answer of the probe (probing now if nobody did).
bool runtime_available();

}  // namespace talvo::webview2
