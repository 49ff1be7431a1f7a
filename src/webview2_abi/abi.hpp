// Our own declarations of the WebView2 COM interfaces, enums and loader
// exports that the program calls or implements, written from the published
// ABI facts (IIDs, base interfaces, slot order, parameter types). The stand-in
// runtime of the tests implements the same declarations.
//
// How the slot order is kept honest is explained in abi_base.hpp: each method
// line names its slot, and a misnumbered or missing line fails the build.
//
// Conventions that the declarations cannot show:
// - Every method returns HRESULT and uses STDMETHODCALLTYPE.
// - An LPWSTR* out string is CoTaskMemAlloc'd and freed by the receiver; where
//   the application is the callee (environment options), it allocates with
//   CoTaskMemAlloc and the runtime frees. LPCWSTR inputs are borrowed.
// - Out interface pointers arrive AddRef'd; pointers passed to Invoke are
//   borrowed.
// - COM must be a single-threaded apartment on the thread that creates the
//   environment; every WebView2 object is used from that thread.
// - Each interface has `iid` (its IID) and `base_interface`; unused slots are
//   placeholders named unused_slot_N.
#pragma once

#include "webview2_abi/abi_base.hpp"
#include "webview2_abi/abi_environment.hpp"
#include "webview2_abi/abi_events.hpp"
#include "webview2_abi/abi_webview.hpp"

namespace talvo::webview2 {

// ---- loader exports of WebView2Loader.dll (extern "C", __stdcall) ----

// Asynchronous: the result arrives through the handler. A null or empty
// browser folder means the installed runtime; a null user data folder means
// the default next to the executable; options may be null.
using CreateEnvironmentWithOptionsFn = HRESULT(STDAPICALLTYPE*)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);

// Synchronous; *versionInfo is freed with CoTaskMemFree. No runtime:
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND).
using GetAvailableBrowserVersionStringFn = HRESULT(STDAPICALLTYPE*)(PCWSTR browserExecutableFolder,
                                                                    LPWSTR* versionInfo);

inline constexpr char create_environment_with_options_export[] = "CreateCoreWebView2EnvironmentWithOptions";
inline constexpr char get_available_browser_version_string_export[] =
    "GetAvailableCoreWebView2BrowserVersionString";
inline constexpr wchar_t loader_dll_name[] = L"WebView2Loader.dll";

// ---- the installed runtime's own creation export (EmbeddedBrowserWebView.dll) ----

// What the runtime found is: 0 installed (through the registry), 1 a
// fixed-version folder the program or an override named.
enum class RuntimeType : std::int32_t { installed = 0, fixed_folder = 1 };
// The first argument is always true; the user data folder and the options
// pass unchanged (null included); the result arrives through the handler.
using CreateEnvironmentInternalFn = HRESULT(STDMETHODCALLTYPE*)(
    bool always_true, RuntimeType runtime_type, PCWSTR userDataFolder, IUnknown* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
inline constexpr char create_environment_internal_export[] = "CreateWebViewEnvironmentWithOptionsInternal";
inline constexpr wchar_t runtime_dll_name[] = L"EmbeddedBrowserWebView.dll";

inline constexpr GUID iid_unknown = iid_from_text("00000000-0000-0000-C000-000000000046");

// True when `riid` is the IID of Interface or of one of its bases (IUnknown
// included): the IIDs a QueryInterface answers with a pointer to Interface.
template <class Interface>
constexpr bool iid_in_chain(const GUID& riid) noexcept {
  if constexpr (std::is_same_v<Interface, ::IUnknown>) {
    return same_iid(riid, iid_unknown);
  } else {
    return same_iid(riid, Interface::iid) || iid_in_chain<typename Interface::base_interface>(riid);
  }
}

}  // namespace talvo::webview2
