// The core web view, its settings and its profile.
#include "runtime_objects.hpp"

namespace fakewv2 {
namespace {

template <class I, class Impl>
HRESULT out_ref(I** out, const ComPtr<Impl>& object) {
  if (!out) return E_POINTER;
  // The converting copy takes the extra reference, and detach then gives it to the caller without
  // a Release when `copy` goes out of scope. Returning a plain get() here would leave the caller
  // with a reference nobody counted.
  ComPtr<I> copy = object;
  *out = copy.detach();
  return S_OK;
}

// Turns a resource context into the name used in the log. The array position is the enum's numeric
// value, so 3 gives "IMAGE" and 16 gives "OTHER"; a new name must go in at its own value.
const char* context_name(COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  static const char* const names[] = {"ALL",   "DOCUMENT", "STYLESHEET", "IMAGE",        "MEDIA",
                                      "FONT",  "SCRIPT",   "XML_HTTP_REQUEST", "FETCH",  "TEXT_TRACK",
                                      "EVENT_SOURCE", "WEBSOCKET", "MANIFEST", "SIGNED_EXCHANGE", "PING",
                                      "CSP_VIOLATION_REPORT", "OTHER"};
  // The unsigned cast makes a negative value huge, so the single upper bound check below rejects
  // both ends and answers "?".
  const auto index = static_cast<std::size_t>(context);
  return index < std::size(names) ? names[index] : "?";
}

// Which interface declares a setting, for the log.
const char* settings_interface(std::string_view name) {
  // Only settings declared after the base interface need a row. IsPinchZoomEnabled finds
  // ICoreWebView2Settings5, while IsScriptEnabled matches nothing and falls through to the base
  // name.
  static const std::pair<const char*, const char*> table[] = {
      {"AreBrowserAcceleratorKeysEnabled", "ICoreWebView2Settings3"},
      {"IsPasswordAutosaveEnabled", "ICoreWebView2Settings4"},
      {"IsGeneralAutofillEnabled", "ICoreWebView2Settings4"},
      {"IsPinchZoomEnabled", "ICoreWebView2Settings5"},
      {"IsSwipeNavigationEnabled", "ICoreWebView2Settings6"},
      {"IsReputationCheckingRequired", "ICoreWebView2Settings8"},
      {"IsNonClientRegionSupportEnabled", "ICoreWebView2Settings9"},
  };
  for (const auto& [setting, declared_by] : table) {
    if (name == setting) return declared_by;
  }
  // A setting left out of the table is logged as belonging to the base interface, so a newly added
  // one needs its row above.
  return "ICoreWebView2Settings";
}

}  // namespace

// ---- settings ----

Settings::Settings() : FakeObject("Settings") {
  // The runtime's defaults.
  for (const char* name :
       {"IsScriptEnabled", "IsWebMessageEnabled", "AreDefaultScriptDialogsEnabled", "IsStatusBarEnabled",
        "AreDevToolsEnabled", "AreDefaultContextMenusEnabled", "AreHostObjectsAllowed", "IsZoomControlEnabled",
        "IsBuiltInErrorPageEnabled", "AreBrowserAcceleratorKeysEnabled", "IsGeneralAutofillEnabled",
        "IsPinchZoomEnabled", "IsSwipeNavigationEnabled", "IsReputationCheckingRequired"}) {
    // The keys must be spelled exactly like the accessor names, because the generated getters and
    // setters look values up by their stringized name.
    values_[name] = true;
  }
  values_["IsPasswordAutosaveEnabled"] = false;
  values_["IsNonClientRegionSupportEnabled"] = false;
}

// Reads leave no log entry and have no fail point; only writes can be observed or made to fail.
HRESULT Settings::get(const char* name, BOOL* value) {
  if (!value) return E_POINTER;
  *value = values_[name] ? TRUE : FALSE;
  return S_OK;
}

// Shared body of the boolean setters. The write is logged before the fail point is consulted, so a
// refused write still shows in the log while the stored value stays as it was.
HRESULT Settings::put(const char* declared_by, const char* name, BOOL value) {
  const std::string point = std::string("put_") + name;
  log_event("setting", {{"interface", declared_by}, {"name", name}, {"value", value != FALSE}});
  if (HRESULT hr = fail_point(point); FAILED(hr)) return hr;
  // Any non-zero BOOL counts as true: a put of 2 is stored as true and reads back as TRUE, which
  // is 1.
  values_[name] = value != FALSE;
  return S_OK;
}

// Generates one getter and setter pair per setting. For IsPinchZoomEnabled the put logs
// ICoreWebView2Settings5 as the interface and can be refused through the fail point
// "put_IsPinchZoomEnabled".
#define FAKEWV2_BOOL_SETTING(name)                                                          \
  HRESULT Settings::get_##name(BOOL* value) { return get(#name, value); }                   \
  HRESULT Settings::put_##name(BOOL value) { return put(settings_interface(#name), #name, value); }
FAKEWV2_BOOL_SETTINGS(FAKEWV2_BOOL_SETTING)
#undef FAKEWV2_BOOL_SETTING

HRESULT Settings::put_UserAgent(LPCWSTR value) {
  // Logged ahead of the null check, so a call with a null string is recorded too.
  log_event("setting", {{"interface", "ICoreWebView2Settings2"}, {"name", "UserAgent"}, {"value", text_or_null(value)}});
  if (!value) return E_POINTER;
  if (HRESULT hr = fail_point("put_UserAgent"); FAILED(hr)) return hr;
  user_agent_ = value;
  return S_OK;
}

// ---- profile ----

HRESULT Profile::get_IsInPrivateModeEnabled(BOOL* v) {
  if (!v) return E_POINTER;
  *v = FALSE;
  return S_OK;
}
HRESULT Profile::put_DefaultDownloadFolderPath(LPCWSTR v) {
  log_event("profile", {{"name", "DefaultDownloadFolderPath"}, {"value", text_or_null(v)}});
  if (!v) return E_POINTER;
  downloads_ = v;
  return S_OK;
}
HRESULT Profile::get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* v) {
  if (!v) return E_POINTER;
  *v = scheme_;
  return S_OK;
}
HRESULT Profile::put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME v) {
  static const char* const names[] = {"AUTO", "LIGHT", "DARK"};
  // Values 0 to 2 have a name; anything else is logged as "?" but still stored unchanged and
  // returned by the getter.
  const auto index = static_cast<std::size_t>(v);
  log_event("color_scheme", {{"value", index < 3 ? names[index] : "?"}});
  if (HRESULT hr = fail_point("put_PreferredColorScheme"); FAILED(hr)) return hr;
  scheme_ = v;
  return S_OK;
}

// ---- core web view ----

CoreWebView::CoreWebView(Controller* controller, ComPtr<Environment> environment)
    : FakeObject("CoreWebView"),
      controller_(controller),
      environment_(std::move(environment)),
      settings_(make_com<Settings>()) {}

// Each successful call returns the same Settings object, so a value put through one pointer is
// seen through all others.
HRESULT CoreWebView::get_Settings(ICoreWebView2Settings** settings) {
  if (HRESULT hr = fail_point("get_Settings"); FAILED(hr)) return hr;
  return out_ref(settings, settings_);
}

void CoreWebView::set_source(const std::wstring& uri) {
  source_ = uri;
  // The controller is gone once detach has run; the source is still recorded then, but nobody is
  // told to show it.
  if (controller_) controller_->show_source(uri);
}

// Works in one of two ways. With navigation events configured, the work is posted and S_OK
// returned for it; otherwise the new source is set before the call returns and no handler is
// called from here.
HRESULT CoreWebView::Navigate(LPCWSTR uri) {
  log_event("navigate", {{"uri", text_or_null(uri)}});
  if (!uri) return E_POINTER;
  if (HRESULT hr = fail_point("Navigate"); FAILED(hr)) return hr;
  if (navigate_raises_events()) {
    // The task owns a reference to the view, so the view outlives a caller that releases it before
    // the task runs.
    auto self = ComPtr<CoreWebView>::retain(this);
    // The caller's buffer is only good for the duration of this call, so the task needs its own
    // copy of the text.
    std::wstring target = uri;
    // The current command is captured now and reinstated inside the task, which ties the later
    // work to the command that caused it.
    const auto command = current_command();
    post_task([self, target, command] {
      CommandScope scope(command);
      self->run_navigation(target, false, false);
    });
  } else {
    set_source(uri);
  }
  return S_OK;
}

// Only records the HTML: the source stays as it was and no navigation event follows.
HRESULT CoreWebView::NavigateToString(LPCWSTR html) {
  log_event("navigate_to_string", {{"html", text_or_null(html)}});
  return html ? S_OK : E_POINTER;
}

// Generates the add and remove pair of one event on top of its EventList. The fail point is the
// method name, such as "add_NavigationStarting", and removing an unknown token is logged but still
// answers S_OK.
#define FAKEWV2_EVENT(name, list, handler_type)                                                   \
  HRESULT CoreWebView::add_##name(handler_type* h, EventRegistrationToken* t) {                   \
    return list.add(h, t, "add_" #name);                                                          \
  }                                                                                                \
  HRESULT CoreWebView::remove_##name(EventRegistrationToken t) { return list.remove(t); }
FAKEWV2_EVENT(NavigationStarting, navigation_starting_, ICoreWebView2NavigationStartingEventHandler)
FAKEWV2_EVENT(ContentLoading, content_loading_, ICoreWebView2ContentLoadingEventHandler)
FAKEWV2_EVENT(NavigationCompleted, navigation_completed_, ICoreWebView2NavigationCompletedEventHandler)
FAKEWV2_EVENT(PermissionRequested, permission_requested_, ICoreWebView2PermissionRequestedEventHandler)
FAKEWV2_EVENT(WebMessageReceived, web_message_received_, ICoreWebView2WebMessageReceivedEventHandler)
FAKEWV2_EVENT(NewWindowRequested, new_window_requested_, ICoreWebView2NewWindowRequestedEventHandler)
FAKEWV2_EVENT(DocumentTitleChanged, document_title_changed_, ICoreWebView2DocumentTitleChangedEventHandler)
FAKEWV2_EVENT(ContainsFullScreenElementChanged, full_screen_changed_,
              ICoreWebView2ContainsFullScreenElementChangedEventHandler)
FAKEWV2_EVENT(WebResourceRequested, web_resource_requested_, ICoreWebView2WebResourceRequestedEventHandler)
FAKEWV2_EVENT(WindowCloseRequested, window_close_requested_, ICoreWebView2WindowCloseRequestedEventHandler)
FAKEWV2_EVENT(DownloadStarting, download_starting_, ICoreWebView2DownloadStartingEventHandler)
#undef FAKEWV2_EVENT

HRESULT CoreWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  log_event("add_script", {{"script", text_or_null(script)}});
  if (!script) return E_POINTER;
  if (HRESULT hr = fail_point("AddScriptToExecuteOnDocumentCreated"); FAILED(hr)) return hr;
  // The number is taken only after the fail point has passed, so a refused call uses up no id; a
  // call without a handler does.
  const std::wstring id = L"script-" + std::to_wstring(next_script_++);
  if (handler) {
    auto keep = ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(handler);
    // Simulates a completion that never arrives: the call reports success, yet no task is posted
    // and the handler is not invoked.
    if (hold_completion("script_completion")) {
      (void)keep.detach();  // held for good: the reference is never given back
      return S_OK;
    }
    const auto command = current_command();
    post_task([keep, id, command] {
      CommandScope scope(command);
      // This fail point is separate from the one of the call itself, so a call that returned S_OK
      // can still complete with an error. The handler then gets a null id.
      const HRESULT hr = fail_point("script_completion");
      log_event("add_script_completed", {{"id", utf8(id)}, {"hresult", hresult_text(hr)}});
      keep->Invoke(hr, SUCCEEDED(hr) ? id.c_str() : nullptr);
    });
  }
  return S_OK;
}

HRESULT CoreWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  log_event("remove_script", {{"id", text_or_null(id)}});
  return S_OK;
}

HRESULT CoreWebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  log_event("execute_script", {{"script", text_or_null(script)}});
  if (!script) return E_POINTER;
  if (HRESULT hr = fail_point("ExecuteScript"); FAILED(hr)) return hr;
  if (handler) {
    auto keep = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::retain(handler);
    // The script is not run. Each completion reports S_OK with the JSON text null, whatever the
    // script was.
    post_task([keep] { keep->Invoke(S_OK, L"null"); });
  }
  return S_OK;
}

HRESULT CoreWebView::Reload() {
  log_event("reload");
  return S_OK;
}
HRESULT CoreWebView::Stop() {
  log_event("stop");
  return S_OK;
}

HRESULT CoreWebView::PostWebMessageAsJson(LPCWSTR message) {
  log_event("post_web_message", {{"as", "json"}, {"message", text_or_null(message)}});
  return message ? S_OK : E_POINTER;
}
HRESULT CoreWebView::PostWebMessageAsString(LPCWSTR message) {
  log_event("post_web_message", {{"as", "string"}, {"message", text_or_null(message)}});
  return message ? S_OK : E_POINTER;
}

HRESULT CoreWebView::get_ContainsFullScreenElement(BOOL* value) {
  if (!value) return E_POINTER;
  *value = full_screen_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT CoreWebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  // The entry is logged before context_value is added, so the log shows only the name while the
  // stored filter also has the number: an image filter is logged as "IMAGE" and kept with
  // context_value 3.
  json filter = {{"method", "AddWebResourceRequestedFilter"}, {"uri", text_or_null(uri)}, {"context", context_name(context)}};
  log_event("filter", filter);
  if (!uri) return E_POINTER;
  filter["context_value"] = static_cast<int>(context);
  if (HRESULT hr = fail_point("AddWebResourceRequestedFilter"); FAILED(hr)) return hr;
  // Reached only when the call succeeds, so state() lists no filter that was refused.
  filters_.push_back(std::move(filter));
  return S_OK;
}

HRESULT CoreWebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  log_event("filter_removed", {{"uri", text_or_null(uri)}, {"context", context_name(context)}});
  return S_OK;
}

HRESULT CoreWebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  // The source kinds are a bit mask, so they are logged as a number; a combination has no single
  // name.
  json filter = {{"method", "AddWebResourceRequestedFilterWithRequestSourceKinds"},
                 {"uri", text_or_null(uri)},
                 {"context", context_name(context)},
                 {"source_kinds", static_cast<std::uint32_t>(kinds)}};
  log_event("filter", filter);
  if (!uri) return E_POINTER;
  filter["context_value"] = static_cast<int>(context);
  if (HRESULT hr = fail_point("AddWebResourceRequestedFilterWithRequestSourceKinds"); FAILED(hr)) return hr;
  filters_.push_back(std::move(filter));
  return S_OK;
}

HRESULT CoreWebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) {
  log_event("filter_removed", {{"uri", text_or_null(uri)},
                               {"context", context_name(context)},
                               {"source_kinds", static_cast<std::uint32_t>(kinds)}});
  return S_OK;
}

HRESULT CoreWebView::get_Environment(ICoreWebView2Environment** environment) { return out_ref(environment, environment_); }

HRESULT CoreWebView::get_Profile(ICoreWebView2Profile** profile) {
  // The out pointer is cleared before the fail point, so a caller sees null rather than a stale
  // value when the call is made to fail.
  if (!profile) return E_POINTER;
  *profile = nullptr;
  if (HRESULT hr = fail_point("get_Profile"); FAILED(hr)) return hr;
  // The profile is created on first request and kept, so later calls return the same object with
  // its stored settings. Its path is built from the environment's user data folder: C:\data gives
  // C:\data\EBWebView\Default.
  if (!profile_) {
    CoTaskString folder;
    environment_->get_UserDataFolder(folder.put());
    profile_ = make_com<Profile>(std::wstring(folder.view()) + L"\\EBWebView\\Default");
  }
  return out_ref(profile, profile_);
}

// Cuts the view loose from its controller. The view itself may live on, held by a caller or a
// posted navigation, so the pointer is cleared to keep set_source from reaching a controller that
// is gone.
void CoreWebView::detach() {
  controller_ = nullptr;
  // Handlers are released when their source goes away, as the runtime does.
  navigation_starting_.clear();
  // Dropping the references also breaks cycles in which a handler holds the view that holds the
  // handler. An event added to the class needs its list cleared here as well.
  content_loading_.clear();
  navigation_completed_.clear();
  permission_requested_.clear();
  web_message_received_.clear();
  new_window_requested_.clear();
  document_title_changed_.clear();
  full_screen_changed_.clear();
  web_resource_requested_.clear();
  window_close_requested_.clear();
  download_starting_.clear();
}

json CoreWebView::state() const {
  // Snapshot for inspection. After detach the handler counts are zero, while the source and the
  // filters remain.
  return {{"source", utf8(source_)},
          {"full_screen", full_screen_},
          {"filters", filters_},
          {"handlers",
           {{"NavigationStarting", navigation_starting_.size()},
            {"ContentLoading", content_loading_.size()},
            {"NavigationCompleted", navigation_completed_.size()},
            {"WebMessageReceived", web_message_received_.size()},
            {"NewWindowRequested", new_window_requested_.size()},
            {"ContainsFullScreenElementChanged", full_screen_changed_.size()},
            {"WebResourceRequested", web_resource_requested_.size()},
            {"WindowCloseRequested", window_close_requested_.size()},
            {"DownloadStarting", download_starting_.size()}}}};
}

}  // namespace fakewv2
