// The loader exports, the reading of the program's environment options, the
// environment and the controller options.
#include <algorithm>

#include "runtime_objects.hpp"

namespace fakewv2 {
namespace {

std::int64_t g_live = 0;

// Builds the text and the IID from one token, so the two cannot drift apart: ICoreWebView2_2 gives
// {"ICoreWebView2_2", ICoreWebView2_2::iid}.
#define FAKEWV2_KNOWN(name) {#name, name::iid}
struct NamedIid {
  const char* name;
  GUID iid;
};
// Searched from front to back by interface_name. The order does not matter, but an interface left
// out of the table has no name there.
const NamedIid known_interfaces[] = {
    FAKEWV2_KNOWN(ICoreWebView2Environment),     FAKEWV2_KNOWN(ICoreWebView2Environment2),
    FAKEWV2_KNOWN(ICoreWebView2Environment3),    FAKEWV2_KNOWN(ICoreWebView2Environment4),
    FAKEWV2_KNOWN(ICoreWebView2Environment5),    FAKEWV2_KNOWN(ICoreWebView2Environment6),
    FAKEWV2_KNOWN(ICoreWebView2Environment7),    FAKEWV2_KNOWN(ICoreWebView2Environment8),
    FAKEWV2_KNOWN(ICoreWebView2Environment9),    FAKEWV2_KNOWN(ICoreWebView2Environment10),
    FAKEWV2_KNOWN(ICoreWebView2ControllerOptions), FAKEWV2_KNOWN(ICoreWebView2ControllerOptions2),
    FAKEWV2_KNOWN(ICoreWebView2ControllerOptions3), FAKEWV2_KNOWN(ICoreWebView2Controller),
    FAKEWV2_KNOWN(ICoreWebView2Controller2),     FAKEWV2_KNOWN(ICoreWebView2Controller3),
    FAKEWV2_KNOWN(ICoreWebView2Controller4),     FAKEWV2_KNOWN(ICoreWebView2),
    FAKEWV2_KNOWN(ICoreWebView2_2),              FAKEWV2_KNOWN(ICoreWebView2_3),
    FAKEWV2_KNOWN(ICoreWebView2_4),              FAKEWV2_KNOWN(ICoreWebView2_5),
    FAKEWV2_KNOWN(ICoreWebView2_6),              FAKEWV2_KNOWN(ICoreWebView2_7),
    FAKEWV2_KNOWN(ICoreWebView2_8),              FAKEWV2_KNOWN(ICoreWebView2_9),
    FAKEWV2_KNOWN(ICoreWebView2_10),             FAKEWV2_KNOWN(ICoreWebView2_11),
    FAKEWV2_KNOWN(ICoreWebView2_12),             FAKEWV2_KNOWN(ICoreWebView2_13),
    FAKEWV2_KNOWN(ICoreWebView2_14),             FAKEWV2_KNOWN(ICoreWebView2_15),
    FAKEWV2_KNOWN(ICoreWebView2_16),             FAKEWV2_KNOWN(ICoreWebView2_17),
    FAKEWV2_KNOWN(ICoreWebView2_18),             FAKEWV2_KNOWN(ICoreWebView2_19),
    FAKEWV2_KNOWN(ICoreWebView2_20),             FAKEWV2_KNOWN(ICoreWebView2_21),
    FAKEWV2_KNOWN(ICoreWebView2_22),             FAKEWV2_KNOWN(ICoreWebView2Settings),
    FAKEWV2_KNOWN(ICoreWebView2Settings2),       FAKEWV2_KNOWN(ICoreWebView2Settings3),
    FAKEWV2_KNOWN(ICoreWebView2Settings4),       FAKEWV2_KNOWN(ICoreWebView2Settings5),
    FAKEWV2_KNOWN(ICoreWebView2Settings6),       FAKEWV2_KNOWN(ICoreWebView2Settings7),
    FAKEWV2_KNOWN(ICoreWebView2Settings8),       FAKEWV2_KNOWN(ICoreWebView2Settings9),
    FAKEWV2_KNOWN(ICoreWebView2Profile),
};
#undef FAKEWV2_KNOWN

// Calls a string getter of the program's options object and frees the answer
// as the runtime does (CoTaskMemFree): a string not from CoTaskMemAlloc
// would break here.
template <class I>
void read_string(json& values, json& errors, const char* name, I* options, HRESULT (STDMETHODCALLTYPE I::*getter)(LPWSTR*)) {
  // Starts as null so that the CoTaskMemFree at the end, which runs on both paths, does nothing
  // when a failing getter leaves it alone.
  LPWSTR value = nullptr;
  const HRESULT hr = (options->*getter)(&value);
  if (FAILED(hr)) {
    errors[name] = hresult_text(hr);
  } else {
    values[name] = text_or_null(value);
  }
  CoTaskMemFree(value);
}

// Reads one value that needs no freeing and files it under `name` in either values or errors. BOOL
// is a typedef of int, so a getter with a plain int would be logged as true or false too;
// enumerations are logged as their number.
template <class I, class T>
void read_value(json& values, json& errors, const char* name, I* options, HRESULT (STDMETHODCALLTYPE I::*getter)(T*)) {
  T value{};
  const HRESULT hr = (options->*getter)(&value);
  if (FAILED(hr)) {
    errors[name] = hresult_text(hr);
  } else if constexpr (std::is_same_v<T, BOOL>) {
    values[name] = value != FALSE;
  } else {
    values[name] = static_cast<std::int64_t>(value);
  }
}

// Asks the options object for one further interface and adds exactly one entry to `interfaces`,
// whatever the answer. The entry's position identifies the interface, so read_options has to keep
// its probes in ascending order: Options2 is entry 0 and Options8 is entry 6.
template <class I>
ComPtr<I> probe(ICoreWebView2EnvironmentOptions* options, json& interfaces) {
  ComPtr<I> out;
  void* raw = nullptr;
  const HRESULT hr = options->QueryInterface(I::iid, &raw);
  // QueryInterface has already added the reference, so `out` takes it over without another AddRef.
  // Success with a null pointer counts as not answered, and the text of the success code is
  // logged.
  if (SUCCEEDED(hr) && raw) *out.put() = static_cast<I*>(raw);
  interfaces.push_back(out ? json(true) : json(hresult_text(hr)));
  return out;
}

// Every getter of every options interface the object answers, as the runtime
// reads them when the environment is created.
json read_options(ICoreWebView2EnvironmentOptions* options) {
  json values = json::object(), errors = json::object(), interfaces = json::array();
  // JSON null stands for "no options object", as distinct from an object whose getters all failed.
  if (!options) return nullptr;
  using O1 = ICoreWebView2EnvironmentOptions;
  // The first four getters belong to the base interface and need no probe. Each failure is filed
  // by name and the reading goes on, so one failing getter does not hide the others.
  read_string(values, errors, "AdditionalBrowserArguments", options, &O1::get_AdditionalBrowserArguments);
  read_string(values, errors, "Language", options, &O1::get_Language);
  read_string(values, errors, "TargetCompatibleBrowserVersion", options, &O1::get_TargetCompatibleBrowserVersion);
  read_value(values, errors, "AllowSingleSignOnUsingOSPrimaryAccount", options,
             &O1::get_AllowSingleSignOnUsingOSPrimaryAccount);
  if (auto o = probe<ICoreWebView2EnvironmentOptions2>(options, interfaces)) {
    read_value(values, errors, "ExclusiveUserDataFolderAccess", o.get(),
               &ICoreWebView2EnvironmentOptions2::get_ExclusiveUserDataFolderAccess);
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions3>(options, interfaces)) {
    read_value(values, errors, "IsCustomCrashReportingEnabled", o.get(),
               &ICoreWebView2EnvironmentOptions3::get_IsCustomCrashReportingEnabled);
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions4>(options, interfaces)) {
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** list = nullptr;
    const HRESULT hr = o->GetCustomSchemeRegistrations(&count, &list);
    if (FAILED(hr)) {
      errors["CustomSchemeRegistrations"] = hresult_text(hr);
    } else {
      json schemes = json::array();
      // The caller owns both the array and a reference to each registration, so each one is
      // released here and the array freed after the loop. A null array is not walked even when
      // count is above zero.
      for (UINT32 i = 0; list && i < count; ++i) {
        CoTaskString name;
        if (list[i]) {
          list[i]->get_SchemeName(name.put());
          list[i]->Release();
        }
        // Runs for a null entry as well, so the logged array keeps the length and positions of the
        // program's list.
        schemes.push_back(utf8(name.view()));
      }
      values["CustomSchemeRegistrations"] = schemes;
      CoTaskMemFree(list);
    }
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions5>(options, interfaces)) {
    read_value(values, errors, "EnableTrackingPrevention", o.get(),
               &ICoreWebView2EnvironmentOptions5::get_EnableTrackingPrevention);
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions6>(options, interfaces)) {
    read_value(values, errors, "AreBrowserExtensionsEnabled", o.get(),
               &ICoreWebView2EnvironmentOptions6::get_AreBrowserExtensionsEnabled);
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions7>(options, interfaces)) {
    read_value(values, errors, "ChannelSearchKind", o.get(), &ICoreWebView2EnvironmentOptions7::get_ChannelSearchKind);
    read_value(values, errors, "ReleaseChannels", o.get(), &ICoreWebView2EnvironmentOptions7::get_ReleaseChannels);
  }
  if (auto o = probe<ICoreWebView2EnvironmentOptions8>(options, interfaces)) {
    read_value(values, errors, "ScrollBarStyle", o.get(), &ICoreWebView2EnvironmentOptions8::get_ScrollBarStyle);
  }
  // An IID nobody implements: the answer must be E_NOINTERFACE with a null pointer.
  static constexpr GUID stranger = talvo::webview2::iid_from_text("0BADF00D-0000-4000-8000-00000000BEEF");
  // Starts as a non-null marker, so "nulled" is true only if the program's QueryInterface really
  // wrote a null pointer.
  void* raw = reinterpret_cast<void*>(std::uintptr_t{1});
  const HRESULT unknown = options->QueryInterface(stranger, &raw);
  if (SUCCEEDED(unknown) && raw) static_cast<IUnknown*>(raw)->Release();
  return {{"values", values},
          {"errors", errors},
          {"interfaces", interfaces},  // Options2 ... Options8: true or the failure
          {"unknown_iid", {{"hresult", hresult_text(unknown)}, {"nulled", raw == nullptr}}}};
}

json color_json(COREWEBVIEW2_COLOR c) { return {{"a", c.A}, {"r", c.R}, {"g", c.G}, {"b", c.B}}; }

}  // namespace

// Returns a string literal that the caller must not free, or null for an IID outside the table.
const char* interface_name(REFIID riid) {
  for (const auto& known : known_interfaces) {
    if (talvo::webview2::same_iid(known.iid, riid)) return known.name;
  }
  return nullptr;
}

void object_created() { ++g_live; }
void object_destroyed(const char* type) {
  // Lowered before logging, so "live" leaves out the object that is going: with three alive the
  // entry says 2, and the last one says 0.
  --g_live;
  log_event("destroyed", {{"object", type}, {"live", g_live}});
}
std::int64_t live_objects() { return g_live; }

// ---- environment ----

HRESULT Environment::create_controller(const char* method, HWND parent, json options,
                                       ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Logged before any check, so a call that is refused below still leaves its entry.
  log_event("create_controller", {{"method", method},
                                  {"parent", reinterpret_cast<std::uintptr_t>(parent)},
                                  {"parent_is_window", IsWindow(parent) != FALSE},
                                  {"options", std::move(options)}});
  if (!handler) return E_POINTER;
  // This failure is returned at once and the handler is not invoked. The point carries the
  // method's name, so a test can fail creation with options and creation without them separately.
  if (HRESULT hr = fail_point(method); FAILED(hr)) return hr;
  auto keep = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(handler);
  if (hold_completion("controller_completion")) {
    (void)keep.detach();  // held for good: the reference is never given back
    return S_OK;
  }
  // The program may release its environment as soon as this call returns, so the posted task holds
  // references to both the environment and the handler.
  auto self = ComPtr<Environment>::retain(this);
  // Remembered here and restored by CommandScope in the task, so events logged during the
  // completion still carry the id of the command that led to the creation.
  const auto command = current_command();
  post_task_after(completion_delay("controller_completion"), [keep, self, parent, command] {
    CommandScope scope(command);
    // The second kind of failure: the call itself has already returned S_OK, and the error reaches
    // the program through its handler.
    HRESULT hr = fail_point("controller_completion");
    // The parent may have been destroyed between the call and the completion. The handler then
    // gets 0x80070578 and a null controller.
    if (SUCCEEDED(hr) && !IsWindow(parent)) hr = HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    ComPtr<Controller> controller;
    if (SUCCEEDED(hr)) controller = make_com<Controller>(parent, self);
    log_event("controller_completed", {{"hresult", hresult_text(hr)}});
    // The local ComPtr owns the new controller only until this task ends. A handler that wants to
    // keep it must add a reference, otherwise the controller is destroyed right afterwards.
    keep->Invoke(hr, controller.get());
    // Marks the return of the program's handler, so entries between "controller_completed" and
    // this one were logged while it ran.
    log_event("controller_completion_returned");
  });
  return S_OK;
}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  return create_controller("CreateCoreWebView2Controller", parent, nullptr, handler);
}

HRESULT Environment::CreateCoreWebView2ControllerWithOptions(
    HWND parent, ICoreWebView2ControllerOptions* options, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Stays JSON null when the program passes no options, which is also what the method without
  // options logs.
  json written = nullptr;
  if (options) {
    // Ours, unless the program made its own: then read it through the interface.
    ComPtr<ICoreWebView2ControllerOptions> o = ComPtr<ICoreWebView2ControllerOptions>::retain(options);
    CoTaskString profile;
    BOOL private_mode = FALSE;
    o->get_ProfileName(profile.put());
    o->get_IsInPrivateModeEnabled(&private_mode);
    written = {{"ProfileName", utf8(profile.view())}, {"IsInPrivateModeEnabled", private_mode != FALSE}};
    // Only an object created here has a record of its put calls. For the program's own
    // implementation find returns null and the "written" field is absent.
    if (const ControllerOptions* ours = ControllerOptions::find(options)) written["written"] = ours->written();
  }
  return create_controller("CreateCoreWebView2ControllerWithOptions", parent, written, handler);
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  if (!response) return E_POINTER;
  *response = nullptr;
  if (HRESULT hr = fail_point("CreateWebResourceResponse"); FAILED(hr)) return hr;
  // A missing reason or header block is treated as empty text, so both arguments are optional.
  auto created = make_com<WebResourceResponse>(ComPtr<IStream>::retain(content), status, reason ? reason : L"",
                                               parse_header_text(headers ? headers : L""));
  if (!created) return E_OUTOFMEMORY;
  json entry = response_json(created.get());
  // The raw text is logged beside the parsed headers, so a null pointer can still be told from an
  // empty string.
  entry["header_text"] = text_or_null(headers);
  log_event("response_created", std::move(entry));
  *response = created.detach();
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  // The fixed version is used when the configuration says that no runtime is installed, because an
  // environment can still exist then through the runtime's own entry, which does not check the
  // probe.
  return co_task_copy_out(probe_version().value_or(L"143.0.3650.58"), version);
}

HRESULT Environment::add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                    EventRegistrationToken* token) {
  if (!token) return E_POINTER;
  // The handler is not kept and the event is not raised; a token of 0 is handed out for the
  // program to store.
  token->value = 0;
  return S_OK;
}

HRESULT Environment::CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) {
  if (!options) return E_POINTER;
  *options = nullptr;
  if (HRESULT hr = fail_point("CreateCoreWebView2ControllerOptions"); FAILED(hr)) return hr;
  // Held as the interface type, so detach yields the interface pointer that find later compares
  // against.
  ComPtr<ICoreWebView2ControllerOptions> created = make_com<ControllerOptions>();
  if (!created) return E_OUTOFMEMORY;
  log_event("controller_options_created");
  *options = created.detach();
  return S_OK;
}

// ---- controller options ----

std::vector<const ControllerOptions*>& ControllerOptions::live() {
  static std::vector<const ControllerOptions*> list;
  return list;
}
// Tells whether an options object is one of ours by address alone, without casting an unknown
// object to ControllerOptions. The cast of our own entry to the interface comes first because a
// base part may lie at a different address than the whole object.
const ControllerOptions* ControllerOptions::find(const ICoreWebView2ControllerOptions* options) {
  for (const ControllerOptions* ours : live()) {
    if (static_cast<const ICoreWebView2ControllerOptions*>(ours) == options) return ours;
  }
  return nullptr;
}

HRESULT ControllerOptions::put_ProfileName(LPCWSTR v) {
  if (!v) return E_POINTER;
  profile_name_ = v;
  // Writes are recorded in call order and repeats are kept: setting the name twice leaves two
  // entries, while the getter side knows only the last value.
  // CreateCoreWebView2ControllerWithOptions puts the record into the log.
  written_.push_back({{"name", "ProfileName"}, {"value", utf8(v)}});
  return S_OK;
}
HRESULT ControllerOptions::get_IsInPrivateModeEnabled(BOOL* v) {
  if (!v) return E_POINTER;
  *v = private_mode_ ? TRUE : FALSE;
  return S_OK;
}
HRESULT ControllerOptions::put_IsInPrivateModeEnabled(BOOL v) {
  // Checked before anything is stored, so an injected failure changes neither the value nor the
  // record of writes.
  if (HRESULT hr = fail_point("put_IsInPrivateModeEnabled"); FAILED(hr)) return hr;
  private_mode_ = v != FALSE;
  written_.push_back({{"name", "IsInPrivateModeEnabled"}, {"value", private_mode_}});
  return S_OK;
}
HRESULT ControllerOptions::put_ScriptLocale(LPCWSTR v) {
  if (!v) return E_POINTER;
  script_locale_ = v;
  written_.push_back({{"name", "ScriptLocale"}, {"value", utf8(v)}});
  return S_OK;
}
HRESULT ControllerOptions::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* v) {
  if (!v) return E_POINTER;
  *v = background_;
  return S_OK;
}
HRESULT ControllerOptions::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR v) {
  background_ = v;
  written_.push_back({{"name", "DefaultBackgroundColor"}, {"value", color_json(v)}});
  return S_OK;
}

}  // namespace fakewv2

// ---- the loader exports (named exactly by the .def file) ----

using namespace fakewv2;

extern "C" HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  const auto answer = probe_version();
  // The probe is logged even when the caller passes no place for the answer; a null answer means
  // that no runtime is configured.
  log_event("version_probe", {{"browser_folder", text_or_null(browser_folder)},
                              {"answer", answer ? json(utf8(*answer)) : json(nullptr)}});
  if (!version) return E_POINTER;
  *version = nullptr;
  // Gives 0x80070002 with the output already nulled.
  if (!answer) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  return co_task_copy_out(*answer, version);
}

namespace {

// Both ways in: `entry` names the export, `fields` what it alone was given.
HRESULT create_environment(const char* entry, json fields, PCWSTR user_data_folder, IUnknown* options_object,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Comes first because the completion below is posted through this queue and commands are polled
  // by its window. The calling thread becomes the one that runs both.
  start_main_thread_queue();
  fields["entry"] = entry;
  fields["user_data_folder"] = text_or_null(user_data_folder);
  // Tells how the calling thread entered COM: "none" when CoGetApartmentType fails, as it does
  // without CoInitialize, "sta" for a single-threaded apartment including the main one, and
  // "other" for the rest.
  fields["thread_apartment"] = [] {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    if (FAILED(CoGetApartmentType(&type, &qualifier))) return json("none");
    return json(type == APTTYPE_STA || type == APTTYPE_MAINSTA ? "sta" : "other");
  }();
  log_event("create_environment", std::move(fields));
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  if (options_object) {
    void* raw = nullptr;
    // The runtime entry passes a bare IUnknown, so the interface is asked for, not assumed. An
    // object that does not answer is treated like no options, and no "environment_options" entry
    // appears.
    if (SUCCEEDED(options_object->QueryInterface(ICoreWebView2EnvironmentOptions::iid, &raw)) && raw) {
      options = ComPtr<ICoreWebView2EnvironmentOptions>::adopt(static_cast<ICoreWebView2EnvironmentOptions*>(raw));
    }
  }
  // Read before the handler check and the fail point, so the options are in the log even when
  // creation is then refused.
  if (options) log_event("environment_options", read_options(options.get()));
  if (!handler) return E_POINTER;
  if (HRESULT hr = fail_point("CreateCoreWebView2EnvironmentWithOptions"); FAILED(hr)) return hr;
  // Set only once the call is accepted; a refused creation does not change which thread counts as
  // the environment's.
  set_environment_thread();
  auto keep = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(handler);
  if (hold_completion("environment_completion")) {
    (void)keep.detach();  // held for good: the reference is never given back
    return S_OK;
  }
  // The caller's string is only borrowed for the duration of this call, so the task needs its own
  // copy.
  std::wstring folder = user_data_folder ? user_data_folder : L"";
  const auto command = current_command();
  // Posted and not run directly, so this function returns S_OK before the handler is invoked.
  // Unlike the controller's completion, this one takes no configured delay.
  post_task([keep, folder, command] {
    CommandScope scope(command);
    const HRESULT hr = fail_point("environment_completion");
    ComPtr<Environment> environment;
    if (SUCCEEDED(hr)) environment = make_com<Environment>(folder);
    log_event("environment_completed", {{"hresult", hresult_text(hr)}});
    // After an injected failure the environment is null. Otherwise the task's reference ends with
    // the task, so the handler must add its own to keep the environment.
    keep->Invoke(hr, environment.get());
    log_event("environment_completion_returned");
  });
  return S_OK;
}

}  // namespace

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // As the loader beside the program, the configured version decides whether a runtime is "installed".
  if (handler && !probe_version()) {
    // Only calls with a handler end here. One without a handler goes on to create_environment and
    // gets E_POINTER, whether or not a runtime is configured.
    log_event("create_environment", {{"entry", "loader"}, {"browser_folder", text_or_null(browser_folder)},
                                     {"answer", "no runtime"}});
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  return create_environment("loader", {{"browser_folder", text_or_null(browser_folder)}}, user_data_folder, options,
                            handler);
}

// The installed runtime's own export, called by a loader that found this DLL.
extern "C" HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool always_true, std::int32_t runtime_type, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Logs the path of this DLL itself, which lets a test check which file the loader picked.
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(module_instance(), path, MAX_PATH);
  return create_environment("runtime",
                            {{"always_true", always_true}, {"runtime_type", runtime_type}, {"module", utf8(path)}},
                            user_data_folder, options, handler);
}

// Objects stay alive in here for as long as the program holds them.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return live_objects() == 0 ? S_OK : S_FALSE; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Kept for the window class, the child window and the path lookup above, which need this DLL's
    // handle and not the program's.
    set_module_instance(instance);
    // Nothing here acts on thread notifications, so Windows is told not to send them.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
