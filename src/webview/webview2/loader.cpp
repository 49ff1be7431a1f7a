#include "webview/webview2/loader.hpp"

#include <objbase.h>

#include <mutex>

#include "sys/win32/dll.hpp"
#include "webview/runtime_discovery.hpp"
#include "webview/webview2/builtin_loader.hpp"
#include "webview/webview2/webview_host.hpp"

namespace talvo::webview2 {
namespace {

LoaderFunctions load() {
  // Only the application folder: neither the current directory nor PATH may
  // supply a DLL of this name.
  HMODULE module = LoadLibraryExW(webview2::loader_dll_name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  // Without one there, our own discovery of the installed runtime.
  if (!module) return builtin_loader_functions();
  LoaderFunctions functions{
      sys::win32::module_function<webview2::CreateEnvironmentWithOptionsFn>(
          module, webview2::create_environment_with_options_export),
      sys::win32::module_function<webview2::GetAvailableBrowserVersionStringFn>(
          module, webview2::get_available_browser_version_string_export),
  };
  if (!functions.create_environment || !functions.browser_version) {
    FreeLibrary(module);
    return {};
  }
  return functions;
}

std::once_flag probe_once;
bool probe_answer = false;

}  // namespace

const LoaderFunctions* loader() {
  static const LoaderFunctions functions = load();
  return functions.create_environment ? &functions : nullptr;
}

bool probe_runtime() {
  std::call_once(probe_once, [] {
    const LoaderFunctions* functions = loader();
    if (!functions) return;
    LPWSTR version = nullptr;
    const HRESULT hr = functions->browser_version(nullptr, &version);
    // A null or empty version is documented as "not installed", whatever
    // the result says; a runtime too old for the creation counts as none
    // too (Microsoft's loader beside the program does not know our floor).
    probe_answer = SUCCEEDED(hr) && version && *version && webview::runtime::meets_minimum_version(version);
    CoTaskMemFree(version);
  });
  return probe_answer;
}

bool runtime_available() { return probe_runtime(); }

}  // namespace talvo::webview2

void talvo::webview2::probe_webview_runtime() { webview2::probe_runtime(); }
