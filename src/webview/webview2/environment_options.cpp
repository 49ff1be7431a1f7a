/*
 * Carries a plain struct of values across the COM boundary, so the runtime can read the program's
 * choices through whichever options interface it knows. The factory moves the struct into one
 * reference counted object; its getters and setters work on that single copy, so a value that is
 * put is what the next get returns. Small helpers do the shared work: null checks on out pointers,
 * conversion between bool and BOOL, and turning a failed string assignment into an HRESULT. Custom
 * scheme registrations are the exception, reported as empty and refused when set.
 */
#include "webview/webview2/environment_options.hpp"

namespace talvo::webview2 {
namespace {

using webview2::co_task_copy_out;

// A null `out` is answered with E_POINTER before anything is written, as COM callers expect.
HRESULT read_flag(bool value, BOOL* out) {
  if (!out) return E_POINTER;
  *out = value ? TRUE : FALSE;
  return S_OK;
}

// Any nonzero BOOL counts as true: putting 5 stores true, and the getter then answers TRUE, which
// is 1, not 5.
HRESULT write_flag(bool& field, BOOL value) {
  field = value != FALSE;
  return S_OK;
}

// The counterpart of read_flag for enum values, which need no conversion. T is deduced from both
// arguments, so the field and the out pointer must have exactly the same type.
template <class T>
HRESULT read_value(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Options2 ... 8 derive from IUnknown each: every interface has its own
// vtable in this one object, and QueryInterface hands out the matching one.
class EnvironmentOptions final
    : public webview2::ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions2,
                                 ICoreWebView2EnvironmentOptions3, ICoreWebView2EnvironmentOptions4,
                                 ICoreWebView2EnvironmentOptions5, ICoreWebView2EnvironmentOptions6,
                                 ICoreWebView2EnvironmentOptions7, ICoreWebView2EnvironmentOptions8> {
 public:
  explicit EnvironmentOptions(EnvironmentOptionValues values) : v_(std::move(values)) {}

  // ICoreWebView2EnvironmentOptions
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return co_task_copy_out(v_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    return store(v_.additional_browser_arguments, value);
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return co_task_copy_out(v_.language, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { return store(v_.language, value); }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return co_task_copy_out(v_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    return store(v_.target_compatible_browser_version, value);
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    return read_flag(v_.allow_single_sign_on, allow);
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    return write_flag(v_.allow_single_sign_on, allow);
  }
  // ICoreWebView2EnvironmentOptions2
  HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* value) override {
    return read_flag(v_.exclusive_user_data_folder_access, value);
  }
  HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) override {
    return write_flag(v_.exclusive_user_data_folder_access, value);
  }
  // ICoreWebView2EnvironmentOptions3
  HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) override {
    return read_flag(v_.custom_crash_reporting, value);
  }
  HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) override {
    return write_flag(v_.custom_crash_reporting, value);
  }
  // ICoreWebView2EnvironmentOptions4: no custom scheme registrations.
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    // Both pointers are checked before either is written, so a failing call leaves the caller's
    // variables untouched. Success with a count of 0 and a null array leaves the caller nothing to
    // walk or free.
    if (!count || !registrations) return E_POINTER;
    *count = 0;
    *registrations = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32,
                                                         ICoreWebView2CustomSchemeRegistration**) override {
    // Refusing keeps the pair consistent: the getter would go on reporting an empty list whatever
    // was passed here.
    return E_NOTIMPL;
  }
  // ICoreWebView2EnvironmentOptions5
  HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* value) override {
    return read_flag(v_.tracking_prevention, value);
  }
  HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) override {
    return write_flag(v_.tracking_prevention, value);
  }
  // ICoreWebView2EnvironmentOptions6
  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override {
    return read_flag(v_.browser_extensions, value);
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override {
    return write_flag(v_.browser_extensions, value);
  }
  // ICoreWebView2EnvironmentOptions7
  HRESULT STDMETHODCALLTYPE get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) override {
    return read_value(v_.channel_search_kind, value);
  }
  HRESULT STDMETHODCALLTYPE put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) override {
    // The enum is stored as given, without a range check.
    v_.channel_search_kind = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) override {
    return read_value(v_.release_channels, value);
  }
  HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) override {
    v_.release_channels = value;
    return S_OK;
  }
  // ICoreWebView2EnvironmentOptions8
  HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) override {
    return read_value(v_.scroll_bar_style, value);
  }
  HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) override {
    v_.scroll_bar_style = value;
    return S_OK;
  }

 private:
  // Null clears the field, because assigning a null pointer to a std::wstring is undefined. The
  // assignment may allocate and throw, and no exception may cross a COM call, so it becomes
  // E_OUTOFMEMORY; the field then keeps its former text.
  static HRESULT store(std::wstring& field, LPCWSTR value) {
    try {
      field = value ? value : L"";
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  EnvironmentOptionValues v_;
};

}  // namespace

// Returned as the base interface; the later ones are reached from it through QueryInterface. The
// caller must check for null before use, as WebView2Host::create_environment does.
webview2::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentOptionValues values) {
  return webview2::make_com<EnvironmentOptions>(std::move(values));
}

}  // namespace talvo::webview2
