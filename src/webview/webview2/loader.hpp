// The WebView2 loader: WebView2Loader.dll, loaded at run time from the
// executable's own folder only, or else our own discovery of the installed
// runtime; and the runtime probe taken once.
#pragma once

#include "webview2_abi/abi.hpp"

namespace talvo::webview2 {

struct LoaderFunctions {
  webview2::CreateEnvironmentWithOptionsFn create_environment = nullptr;
  webview2::GetAvailableBrowserVersionStringFn browser_version = nullptr;
  bool builtin = false;  // our own discovery, not a DLL beside the executable
};

// The loader's functions, loading the DLL on first use: the built-in ones
// when the DLL is not there; null when the DLL lacks one of its two
// functions. The DLL stays loaded for the life of the process.
const LoaderFunctions* loader();

// The probe: the loader is present and reports an installed runtime. The
// first start decides. It runs on a thread of its own, so that the loader's
// registry and folder reads (and, for our own discovery, loading the
// runtime's DLL) take place while the main thread goes on to its window;
// it runs on the calling thread when no thread can be started.
void start_runtime_probe();
// The probe's answer, waiting for the probe to end (probing now if nothing
// started it). The probe's thread has ended when this returns.
bool runtime_available();
// Waits for a probe that was started to end, so that no part of it is left
// running when the process ends; does nothing on the probe's own thread.
void finish_runtime_probe() noexcept;

}  // namespace talvo::webview2
