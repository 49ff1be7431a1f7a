// The two loader functions of our own, for an executable without
// WebView2Loader.dll beside it: the installed runtime is found through the
// updater's registry values (machine before user, channel by channel; a
// version folder counts with the browser's executable and the DLL, at the
// minimum version or above), the documented overrides apply (additional
// browser arguments after the program's own), and environment creation goes
// straight to the runtime's EmbeddedBrowserWebView.dll.
#include "webview/webview2/builtin_loader.hpp"

#include <objbase.h>
#include <shobjidl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sys/win32/dll.hpp"
#include "webview/runtime_discovery.hpp"
#include "webview/webview2/environment_options.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace talvo::webview2 {
namespace {

namespace rt = webview::runtime;
using webview2::ComPtr;

#if defined(_M_ARM64) || defined(__aarch64__)
constexpr rt::Arch process_arch = rt::Arch::arm64;
#elif defined(_M_IX86) || defined(__i386__)
constexpr rt::Arch process_arch = rt::Arch::x86;
#else
constexpr rt::Arch process_arch = rt::Arch::x64;
#endif

constexpr wchar_t policy_root[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2";
constexpr wchar_t client_state_root[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";

// An open registry key, closed with its owner; empty when the key (or its
// parent) is not there. Each open and each query is a round trip to the
// system, so a key is opened once for all the values read under it.
class RegistryKey {
 public:
  RegistryKey(HKEY parent, const wchar_t* path, REGSAM view) {
    if (parent && RegOpenKeyExW(parent, path, 0, KEY_READ | view, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
};

// A REG_SZ value as text, a REG_DWORD as its decimal text; nullopt when the
// value is absent or of another type. One query answers values that fit
// the first buffer (folder paths and numbers do); a longer one takes a
// second query at its size.
std::optional<std::wstring> registry_text(const RegistryKey& key, const wchar_t* name) {
  if (!key) return std::nullopt;
  std::wstring text(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status =
        RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
    if (status == ERROR_MORE_DATA) {
      text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    if (type == REG_DWORD && bytes == sizeof(DWORD)) {
      DWORD value = 0;
      std::memcpy(&value, text.data(), sizeof value);
      return std::to_wstring(value);
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // The stored text need not end in a NUL, or may carry several.
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
  }
  return std::nullopt;  // grew between the two queries
}

std::optional<std::wstring> environment_text(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring text(needed, L'\0');
  const DWORD written = GetEnvironmentVariableW(name, text.data(), needed);
  if (written == 0 || written >= needed) return std::wstring();
  text.resize(written);
  return text;
}

std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::wstring exe_folder() {
  std::wstring path = module_path();
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring exe_name() {
  std::wstring path = module_path();
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring app_user_model_id() {
  PWSTR id = nullptr;
  std::wstring out;
  if (SUCCEEDED(GetCurrentProcessExplicitAppUserModelID(&id)) && id) out = id;
  CoTaskMemFree(id);
  return out;
}

// The policy keys of the machine and of the user, each opened once for all
// the settings, and the names under which a policy may name this program,
// worked out only when one of the keys is there.
class Policies {
 public:
  Policies()
      : roots_{RegistryKey(HKEY_LOCAL_MACHINE, policy_root, 0), RegistryKey(HKEY_CURRENT_USER, policy_root, 0)} {}

  const std::array<RegistryKey, 2>& roots() const { return roots_; }
  const std::vector<std::wstring>& names() {
    if (!names_) names_ = rt::policy_value_names(app_user_model_id(), exe_name());
    return *names_;
  }

 private:
  std::array<RegistryKey, 2> roots_;
  std::optional<std::vector<std::wstring>> names_;
};

// One override: WEBVIEW2_<VARIABLE>, then the policy key's values under the
// program's names, the machine's policies before the user's. Reading stops
// at the first value that decides.
std::optional<std::wstring> read_override(const wchar_t* variable, const wchar_t* policy, Policies& policies) {
  const std::optional<std::wstring> environment = environment_text(variable);
  std::vector<std::optional<std::wstring>> policy_values;
  auto decided = [&] { return rt::pick_override(environment, policy_values).has_value(); };
  for (const RegistryKey& root : policies.roots()) {
    if (decided()) break;
    const RegistryKey setting(root.get(), policy, 0);
    if (!setting) continue;
    for (const std::wstring& name : policies.names()) {
      policy_values.push_back(registry_text(setting, name.c_str()));
      if (decided()) break;
    }
  }
  return rt::pick_override(environment, policy_values);
}

rt::Overrides read_overrides() {
  Policies policies;
  rt::Overrides o;
  o.browser_folder = read_override(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L"BrowserExecutableFolder", policies);
  o.user_data_folder = read_override(L"WEBVIEW2_USER_DATA_FOLDER", L"UserDataFolder", policies);
  o.release_channel_preference =
      read_override(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"ReleaseChannelPreference", policies);
  o.channel_search_kind = read_override(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"ChannelSearchKind", policies);
  o.release_channels = read_override(L"WEBVIEW2_RELEASE_CHANNELS", L"ReleaseChannels", policies);
  o.additional_browser_arguments =
      read_override(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"AdditionalBrowserArguments", policies);
  return o;
}

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder the updater has already emptied (or never filled), or one that
// lost the browser's executable, is no runtime.
bool holds_runtime(std::wstring_view folder) {
  const auto files = rt::runtime_files(folder, process_arch);
  return std::all_of(files.begin(), files.end(), is_file);
}

struct FoundRuntime {
  std::wstring dll;
  std::wstring version;  // the version query's text (a fixed folder's is read on demand)
  webview2::RuntimeType type = webview2::RuntimeType::installed;
};

// The ProductVersion of the DLL's version block (a fixed-version runtime
// names no version anywhere else).
std::optional<std::wstring> product_version(const std::wstring& dll) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<std::byte> block(size);
  if (!GetFileVersionInfoW(dll.c_str(), 0, size, block.data())) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length) || !value ||
      length == 0) {
    return std::nullopt;
  }
  std::wstring text(static_cast<const wchar_t*>(value), length);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::expected<FoundRuntime, HRESULT> find_fixed(const std::wstring& folder) {
  FoundRuntime found;
  const std::wstring absolute = rt::resolve_browser_folder(folder, exe_folder());
  if (rt::is_browser_installation(absolute)) return std::unexpected(HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  found.dll = rt::client_dll_path(absolute, process_arch);
  found.type = webview2::RuntimeType::fixed_folder;
  if (!holds_runtime(absolute)) return std::unexpected(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  return found;  // its version is read only when asked for
}

// The installed runtimes in channel order; within a channel the machine's
// installation before the user's. The machine's updater writes the 32-bit
// view of the registry.
std::expected<FoundRuntime, HRESULT> find_installed(const std::vector<rt::Channel>& order) {
  struct Root {
    HKEY key;
    REGSAM view;
  };
  const Root roots[] = {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}, {HKEY_CURRENT_USER, KEY_WOW64_32KEY}};
  for (rt::Channel channel : order) {
    const std::wstring key = std::wstring(client_state_root) + std::wstring(rt::channel_client_id(channel));
    for (const Root& root : roots) {
      const auto folder = registry_text(RegistryKey(root.key, key.c_str(), root.view), L"EBWebView");
      if (!folder || folder->empty()) continue;
      const std::wstring_view version = rt::folder_version(*folder);
      const auto parsed = rt::parse_version(version);
      if (!parsed || *parsed < rt::minimum_runtime_version) continue;
      if (!holds_runtime(*folder)) continue;
      return FoundRuntime{rt::client_dll_path(*folder, process_arch), rt::version_text(version, channel),
                          webview2::RuntimeType::installed};
    }
  }
  return std::unexpected(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

rt::ChannelOptions channel_options(ICoreWebView2EnvironmentOptions* options) {
  rt::ChannelOptions out;
  if (!options) return out;
  void* raw = nullptr;
  if (FAILED(options->QueryInterface(ICoreWebView2EnvironmentOptions7::iid, &raw)) || !raw) return out;
  auto options7 = ComPtr<ICoreWebView2EnvironmentOptions7>::adopt(static_cast<ICoreWebView2EnvironmentOptions7*>(raw));
  COREWEBVIEW2_CHANNEL_SEARCH_KIND kind{};
  if (SUCCEEDED(options7->get_ChannelSearchKind(&kind))) out.search_kind = static_cast<std::int32_t>(kind);
  COREWEBVIEW2_RELEASE_CHANNELS channels{};
  if (SUCCEEDED(options7->get_ReleaseChannels(&channels))) out.release_channels = static_cast<std::uint32_t>(channels);
  return out;
}

std::expected<FoundRuntime, HRESULT> find_runtime(PCWSTR browser_folder, const rt::Overrides& overrides,
                                                  const rt::ChannelOptions& options) {
  // A folder (override before argument) names a fixed-version runtime and
  // takes precedence over every channel setting.
  if (overrides.browser_folder) return find_fixed(*overrides.browser_folder);
  if (browser_folder && *browser_folder) return find_fixed(browser_folder);
  return find_installed(rt::channel_order(overrides, options));
}

// The version query's answer for what the search found: a fixed folder's
// version is read from its DLL now.
HRESULT version_answer(std::expected<FoundRuntime, HRESULT>& found, LPWSTR* version) {
  if (!found) return found.error();
  if (found->type == webview2::RuntimeType::fixed_folder) {
    auto product = product_version(found->dll);
    if (!product || product->empty()) return HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND);
    // Too old for the creation: as good as none (the installed ones below
    // the minimum are passed over while searching).
    if (!rt::meets_minimum_version(*product)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    found->version = std::move(*product);
  }
  return webview2::co_task_copy_out(found->version, version);
}

HRESULT STDAPICALLTYPE builtin_browser_version(PCWSTR browser_folder, LPWSTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  auto found = find_runtime(browser_folder, read_overrides(), {});
  return version_answer(found, version);
}

// What the probe found and loaded, for the first creation after it.
struct ProbedRuntime {
  rt::Overrides overrides;
  std::vector<rt::Channel> order;  // the channels the probe searched
  FoundRuntime found;
  HMODULE module = nullptr;
  DWORD load_error = ERROR_SUCCESS;  // LoadLibrary's, when module is null
};

// Written on the probe's thread, taken on the main thread.
std::mutex probed_mutex;
std::optional<ProbedRuntime> probed;

// The probe's runtime, when this creation asks for what the probe searched;
// taken by the first creation either way.
std::optional<ProbedRuntime> take_probed(PCWSTR browser_folder, const rt::ChannelOptions& options) {
  std::optional<ProbedRuntime> taken;
  {
    std::scoped_lock lock(probed_mutex);
    taken.swap(probed);
  }
  if (!taken || (browser_folder && *browser_folder)) return std::nullopt;
  if (taken->order != rt::channel_order(taken->overrides, options)) return std::nullopt;
  return taken;
}

// An administrator's or user's additional browser arguments go after the
// program's own in the options the runtime reads (the options object is
// the caller's, made for this one creation). Without options, options that
// carry only these arguments.
HRESULT append_override_arguments(const rt::Overrides& overrides, ComPtr<ICoreWebView2EnvironmentOptions>& options) {
  if (!overrides.additional_browser_arguments) return S_OK;
  if (!options) {
    options = make_environment_options({});
    if (!options) return E_OUTOFMEMORY;
  }
  webview2::CoTaskString own;
  if (HRESULT hr = options->get_AdditionalBrowserArguments(own.put()); FAILED(hr)) return hr;
  const std::wstring arguments = rt::append_browser_arguments(own.view(), *overrides.additional_browser_arguments);
  return options->put_AdditionalBrowserArguments(arguments.c_str());
}

HRESULT STDAPICALLTYPE builtin_create_environment(PCWSTR browser_folder, PCWSTR user_data_folder,
                                                  ICoreWebView2EnvironmentOptions* options,
                                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  const rt::ChannelOptions channels = channel_options(options);
  std::optional<ProbedRuntime> runtime = take_probed(browser_folder, channels);
  if (!runtime) {
    // Read afresh: an update installs a new version folder and removes the
    // old one, so a path kept from an earlier creation may be gone.
    runtime.emplace();
    runtime->overrides = read_overrides();
    auto found = find_runtime(browser_folder, runtime->overrides, channels);
    if (!found) return found.error();
    runtime->found = std::move(*found);
    // Never freed: the runtime's objects live in this module for the rest of
    // the process, and a second creation loads the same file again cheaply.
    runtime->module = LoadLibraryW(runtime->found.dll.c_str());
    if (!runtime->module) runtime->load_error = GetLastError();
  }
  if (!runtime->module) return HRESULT_FROM_WIN32(runtime->load_error);
  HMODULE module = runtime->module;
  const rt::Overrides& overrides = runtime->overrides;
  const auto create = sys::win32::module_function<webview2::CreateEnvironmentInternalFn>(
      module, webview2::create_environment_internal_export);
  if (!create) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  ComPtr<ICoreWebView2EnvironmentOptions> runtime_options = ComPtr<ICoreWebView2EnvironmentOptions>::retain(options);
  if (HRESULT hr = append_override_arguments(overrides, runtime_options); FAILED(hr)) return hr;
  const std::wstring& folder_override = overrides.user_data_folder ? *overrides.user_data_folder : std::wstring();
  PCWSTR folder = overrides.user_data_folder ? folder_override.c_str() : user_data_folder;
  return create(true, runtime->found.type, folder, runtime_options.get(), handler);
}

}  // namespace

LoaderFunctions builtin_loader_functions() { return {builtin_create_environment, builtin_browser_version, true}; }

HRESULT builtin_probe(LPWSTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  ProbedRuntime runtime;
  runtime.overrides = read_overrides();
  auto found = find_runtime(nullptr, runtime.overrides, {});
  if (const HRESULT hr = version_answer(found, version); FAILED(hr)) return hr;
  runtime.order = rt::channel_order(runtime.overrides, {});
  runtime.found = std::move(*found);
  // Never freed, as at a creation.
  runtime.module = LoadLibraryW(runtime.found.dll.c_str());
  if (!runtime.module) runtime.load_error = GetLastError();
  std::scoped_lock lock(probed_mutex);
  probed = std::move(runtime);
  return S_OK;
}

std::optional<std::wstring> installed_runtime_version() {
  auto found = find_installed(rt::channel_order({}, {}));
  if (!found) return std::nullopt;
  return std::move(found->version);
}

}  // namespace talvo::webview2
