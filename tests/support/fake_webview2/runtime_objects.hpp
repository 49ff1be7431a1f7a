// The runtime's own objects: environment, controller options, controller,
// core web view, settings and profile.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "event_args.hpp"

namespace fakewv2 {

// Declares the COM objects that a program receives in place of the real browser runtime, each
// answering calls from plain members and logging what the program does. An environment leads to a
// controller, the controller holds the one strong reference to its core web view declared here,
// and the web view in turn holds the environment, its settings and its profile. The pointer from
// the web view back to the controller is raw, which avoids a reference cycle but means detach()
// has to run before the controller disappears. The raise_ methods are the way in for simulated
// browser activity; the COM methods are the way in for the program.
class Environment final : public FakeObject<ICoreWebView2Environment10> {
 public:
  // The folder is fixed for the life of the environment, and CoreWebView::get_Profile builds the
  // profile path from it.
  Environment(std::wstring user_data_folder) : FakeObject("Environment"), user_data_folder_(std::move(user_data_folder)) {}
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                           EventRegistrationToken* token) override;
  // Succeeds for any token, since no list of handlers is kept for this event.
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return S_OK; }
  // The caller gets its own copy and has to free it with CoTaskMemFree, as with every string
  // getter that goes through co_task_copy_out.
  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) override { return co_task_copy_out(user_data_folder_, value); }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
      HWND parent, ICoreWebView2ControllerOptions* options,
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;

 private:
  // Takes the options as JSON rather than as the COM interface, so a caller with no options object
  // can use it too.
  HRESULT create_controller(const char* method, HWND parent, json options,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
  // Path without the profile part. With "C:\data" here the profile path becomes
  // "C:\data\EBWebView\Default".
  std::wstring user_data_folder_;
};

// Options the program fills in before it asks for a controller. Each instance enters itself in a
// shared list, so that an interface pointer handed back by the program can be recognised by find()
// without trusting a cast.
class ControllerOptions final : public FakeObject<ICoreWebView2ControllerOptions3> {
 public:
  // Registration happens in the constructor, so there is no moment when a finished object is
  // unknown to find().
  ControllerOptions() : FakeObject("ControllerOptions") { live().push_back(this); }
  // The entry has to go with the object; a pointer left behind would dangle and could match a
  // later object at the same address.
  ~ControllerOptions() override { std::erase(live(), this); }
  // One of ours (the options were made by CreateCoreWebView2ControllerOptions), or null.
  static const ControllerOptions* find(const ICoreWebView2ControllerOptions* options);
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* v) override { return co_task_copy_out(profile_name_, v); }
  HRESULT STDMETHODCALLTYPE put_ProfileName(LPCWSTR v) override;
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE put_IsInPrivateModeEnabled(BOOL v) override;
  HRESULT STDMETHODCALLTYPE get_ScriptLocale(LPWSTR* v) override { return co_task_copy_out(script_locale_, v); }
  HRESULT STDMETHODCALLTYPE put_ScriptLocale(LPCWSTR v) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* v) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR v) override;
  // What the program wrote, in order, for the log of the controller creation.
  [[nodiscard]] const json& written() const noexcept { return written_; }

 private:
  // One list for all instances, holding plain pointers without a reference. It must not keep
  // options alive, or their destructor would never run.
  static std::vector<const ControllerOptions*>& live();
  std::wstring profile_name_, script_locale_;
  bool private_mode_ = false;
  // Opaque white: alpha, red, green and blue are all 255.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  // Starts as an empty array, so options that were never written to log as [] and not as null.
  json written_ = json::array();
};

// Every BOOL property of ICoreWebView2Settings to Settings9, for X-macros.
#define FAKEWV2_BOOL_SETTINGS(X) \
  X(IsScriptEnabled) \
  X(IsWebMessageEnabled) \
  X(AreDefaultScriptDialogsEnabled) \
  X(IsStatusBarEnabled) \
  X(AreDevToolsEnabled) \
  X(AreDefaultContextMenusEnabled) \
  X(AreHostObjectsAllowed) \
  X(IsZoomControlEnabled) \
  X(IsBuiltInErrorPageEnabled) \
  X(AreBrowserAcceleratorKeysEnabled) \
  X(IsPasswordAutosaveEnabled) \
  X(IsGeneralAutofillEnabled) \
  X(IsPinchZoomEnabled) \
  X(IsSwipeNavigationEnabled) \
  X(IsReputationCheckingRequired) \
  X(IsNonClientRegionSupportEnabled)

// Keeps the on/off settings in one map and generates the accessors from the list above. A name
// added to that list gets its declarations here and its definitions in webview.cpp, but it also
// needs a default in the constructor, or it reads as false, and a row in settings_interface if a
// later interface than the first declares it.
class Settings final : public FakeObject<ICoreWebView2Settings9> {
 public:
  Settings();
// For IsScriptEnabled this declares get_IsScriptEnabled and put_IsScriptEnabled. The macro is
// undefined again right after use because webview.cpp defines one of the same name to produce the
// bodies.
#define FAKEWV2_BOOL_SETTING(name)                               \
  HRESULT STDMETHODCALLTYPE get_##name(BOOL* value) override;    \
  HRESULT STDMETHODCALLTYPE put_##name(BOOL value) override;
  FAKEWV2_BOOL_SETTINGS(FAKEWV2_BOOL_SETTING)
#undef FAKEWV2_BOOL_SETTING
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override { return co_task_copy_out(user_agent_, value); }
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;

 private:
  // Shared body of the generated getters. It is not const because the map lookup with [] may
  // insert.
  HRESULT get(const char* name, BOOL* value);
  // Shared body of the generated setters; the first argument goes into the log and has no effect
  // on what is stored.
  HRESULT put(const char* interface_name, const char* name, BOOL value);
  // Keyed by the bare property name, without get_ or put_.
  std::map<std::string, bool, std::less<>> values_;
  // Reported until the program replaces it through put_UserAgent.
  std::wstring user_agent_ = L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) stand-in";
};

// A profile with a fixed name that is never private. The web view makes it on the first
// get_Profile and hands out the same object afterwards, so a changed download folder or colour
// scheme is still there on the next request.
class Profile final : public FakeObject<ICoreWebView2Profile> {
 public:
  // Expects the complete profile path, already joined by the caller, and stores it unchanged.
  explicit Profile(std::wstring path) : FakeObject("Profile"), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* v) override { return co_task_copy_out(L"Default", v); }
  HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* v) override;
  HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* v) override { return co_task_copy_out(path_, v); }
  HRESULT STDMETHODCALLTYPE get_DefaultDownloadFolderPath(LPWSTR* v) override { return co_task_copy_out(downloads_, v); }
  HRESULT STDMETHODCALLTYPE put_DefaultDownloadFolderPath(LPCWSTR v) override;
  HRESULT STDMETHODCALLTYPE get_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME* v) override;
  HRESULT STDMETHODCALLTYPE put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME v) override;

 private:
  // The download folder has a fixed default, whereas the path comes from the constructor.
  std::wstring path_, downloads_ = L"C:\\users\\Public\\Downloads";
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme_ = COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO;
};

// Needed ahead of CoreWebView, which points to its controller, while Controller in turn needs the
// full CoreWebView for its ComPtr.
class Controller;

// Holds the state of one page and the handlers registered for it. Calls from the program arrive
// through the interface methods, and simulated activity arrives through the raise_ methods, which
// read the same members. The program can keep a reference to this object after the controller is
// gone, so the methods have to work without a controller.
class CoreWebView final : public FakeObject<ICoreWebView2_22> {
 public:
  // The controller is passed as a plain pointer, while the environment is taken as a counted
  // reference.
  CoreWebView(Controller* controller, ComPtr<Environment> environment);
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return co_task_copy_out(source_, uri); }
  // S_OK says that the navigation was accepted, not that it succeeded; the outcome arrives through
  // the navigation events if those are switched on.
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h, EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                                    EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h,
                                                    EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR message) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR message) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                   EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* h,
                                                     EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override { return co_task_copy_out(title_, title); }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* h, EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* h,
                                                     EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken t) override;
  // The pattern and context are remembered for raise_web_resource_requested, which notes in its
  // log which filter fits a request.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                             COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* h,
                                                     EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h,
                                                 EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** profile) override;
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS kinds) override;

  // Raised by commands (and by Navigate); each logs the program's answers.
  bool raise_navigation_starting(const std::wstring& uri, bool redirected, bool user_initiated);
  // Call after raise_navigation_starting: the id it reports is the last one handed out,
  // next_navigation_ - 1.
  void raise_content_loading(bool error_page);
  // Relies on an earlier raise_navigation_starting in the same way. The status is logged as given,
  // also when success is true.
  void raise_navigation_completed(bool success, int status);
  // The full sequence of a navigation the runtime itself starts.
  void run_navigation(const std::wstring& uri, bool redirected, bool user_initiated);
  void raise_new_window_requested(const std::wstring& uri, const Features& features, bool user_initiated);
  // Takes over the caller's reference to the request.
  void raise_web_resource_requested(ComPtr<WebResourceRequest> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
  void raise_web_message_received(const std::wstring& source, const std::wstring& json_text,
                                  const std::optional<std::wstring>& text);
  void raise_download_starting(const std::wstring& uri, const std::wstring& path, const std::wstring& mime);
  void raise_window_close_requested();
  void raise_full_screen_changed(bool value);
  void raise_document_title_changed(const std::wstring& title);
  // The controller is going away (Close or its destruction).
  void detach();
  // Builds a new JSON value on each call, so the result does not follow later changes.
  [[nodiscard]] json state() const;

 private:
  // The way to change the address: it updates source_ and the controller's window together, so the
  // two do not drift apart.
  void set_source(const std::wstring& uri);

  // Null after detach(), so test it before each use.
  Controller* controller_;  // not owned: the controller owns this object
  // Counted, so the environment outlives every web view made from it; get_Profile depends on that.
  ComPtr<Environment> environment_;
  ComPtr<Settings> settings_;
  // Empty until the first successful get_Profile.
  ComPtr<Profile> profile_;
  // The address before any navigation is about:blank, and the title is empty.
  std::wstring source_ = L"about:blank", title_;
  bool full_screen_ = false;
  // The id the next navigation will get. The one in progress is this value minus 1, which is
  // meaningful once a navigation has started.
  std::uint64_t next_navigation_ = 1;
  // Number for the next script id: 1 gives "script-1".
  int next_script_ = 1;
  // The text given to each list is the event name in its register and unregister log entries.
  // Every list holds a reference to its handlers until they are removed or detach() clears it.
  EventList<ICoreWebView2NavigationStartingEventHandler> navigation_starting_{"NavigationStarting"};
  EventList<ICoreWebView2ContentLoadingEventHandler> content_loading_{"ContentLoading"};
  EventList<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_{"NavigationCompleted"};
  EventList<ICoreWebView2PermissionRequestedEventHandler> permission_requested_{"PermissionRequested"};
  EventList<ICoreWebView2WebMessageReceivedEventHandler> web_message_received_{"WebMessageReceived"};
  EventList<ICoreWebView2NewWindowRequestedEventHandler> new_window_requested_{"NewWindowRequested"};
  EventList<ICoreWebView2DocumentTitleChangedEventHandler> document_title_changed_{"DocumentTitleChanged"};
  EventList<ICoreWebView2ContainsFullScreenElementChangedEventHandler> full_screen_changed_{
      "ContainsFullScreenElementChanged"};
  EventList<ICoreWebView2WebResourceRequestedEventHandler> web_resource_requested_{"WebResourceRequested"};
  EventList<ICoreWebView2WindowCloseRequestedEventHandler> window_close_requested_{"WindowCloseRequested"};
  EventList<ICoreWebView2DownloadStartingEventHandler> download_starting_{"DownloadStarting"};
  // One JSON object per accepted filter, in the order added, which is also the order of matching.
  // Each has a non-null uri, a context name and a numeric context_value; the variant with source
  // kinds adds those.
  std::vector<json> filters_;
};

// Ties a web view to a parent window and keeps the state the host controls: visibility, bounds,
// zoom, background and focus handlers. It owns the web view, so a caller reaches page events
// through web_view() and focus events through raise_focus().
class Controller final : public FakeObject<ICoreWebView2Controller4> {
 public:
  // The environment arrives as a counted reference, in the form the web view's constructor also
  // expects.
  Controller(HWND parent, ComPtr<Environment> environment);
  ~Controller() override;
  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) override;
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken t) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  // Closing and destroying are separate steps: the program can still hold references to a closed
  // controller, which is why closed_ exists.
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;
  HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL value) override;

  // True raises GotFocus, false raises LostFocus.
  void raise_focus(bool got);
  // The stand-in's child window shows the current address.
  void show_source(const std::wstring& uri);
  // A plain handle, null while there is no window.
  [[nodiscard]] HWND window() const noexcept { return window_; }
  // Borrowed pointer without AddRef, null when no web view is held. Retain it in a ComPtr if it
  // has to survive a call into the program.
  [[nodiscard]] CoreWebView* web_view() const noexcept { return web_view_.get(); }
  [[nodiscard]] json state() const;

 private:
  // S_OK, or a strict violation when the controller may no longer be called.
  HRESULT usable(const char* method) const;
  HWND parent_;
  HWND window_ = nullptr;
  // Value-initialised, so all four edges start at 0.
  RECT bounds_{};
  // A new controller starts out visible, open and accepting external drops.
  bool visible_ = true, closed_ = false, allow_external_drop_ = true;
  // A factor and not a percentage: 1.0 is normal size.
  double zoom_ = 1.0;
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  // The strong half of the pair. CoreWebView::controller_ points back without a reference, so the
  // two cannot keep each other alive.
  ComPtr<CoreWebView> web_view_;
  // Focus handlers live here and not in the web view, so CoreWebView::detach() does not release
  // them.
  EventList<ICoreWebView2FocusChangedEventHandler> got_focus_{"GotFocus"};
  EventList<ICoreWebView2FocusChangedEventHandler> lost_focus_{"LostFocus"};
};

// The live controllers, newest last; commands address the newest.
Controller* newest_controller();

}  // namespace fakewv2
