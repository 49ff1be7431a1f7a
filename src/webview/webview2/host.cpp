// The creation sequence of a web view, step by step. Each asynchronous step
// waits for the runtime's completion in a nested message loop, so the main
// window keeps answering its messages meanwhile.
#include "webview/webview2/host.hpp"

#include <objbase.h>
#include <ole2.h>

#include <array>

#include "base/fatal.hpp"
#include "sys/win32/text.hpp"
#include "webview/background.hpp"
#include "webview/browser_arguments.hpp"
#include "webview/webview2/environment_options.hpp"
#include "webview/webview2/loader.hpp"
#include "webview/webview2/message_wait.hpp"
#include "webview/webview2/missing_runtime_dialog.hpp"
#include "webview/webview2/profile_folder.hpp"
#include "webview/webview2/scheme_routing.hpp"
#include "webview/webview2_plan.hpp"
#include "webview2_abi/creation_error.hpp"

namespace talvo::webview2 {

using namespace talvo::sys::win32;  // handles, wide text, system texts
namespace {

// Shared between a creation step and the handler that answers it. Both hold it through a
// shared_ptr, so an answer that arrives after the step gave up waiting still writes into live
// memory rather than into a stack frame that is gone.
template <class T>
struct Completion {
  // wait_until watches this flag, so a handler sets it last, once the other fields hold the
  // answer.
  bool done = false;
  // E_PENDING is itself a failure code: if this were read before the handler ran, it would count
  // as a failure and not as a success.
  HRESULT result = E_PENDING;
  // Holds a reference of its own, as the pointer a handler receives is only lent for the call.
  // Stays empty for document scripts, which are answered without an object.
  ComPtr<T> value;
};

// The language of the user's Windows interface as a locale name. LCIDToLocaleName returns the
// units written with the closing zero included, or 0 on failure; that count goes to
// language_from_buffer together with the text, which decides what the result is in either case.
std::wstring user_language() {
  std::array<wchar_t, webview::language_buffer_units> buffer{};
  const int written = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), buffer.data(),
                                       static_cast<int>(buffer.size()), LOCALE_ALLOW_NEUTRAL_NAMES);
  std::array<char16_t, webview::language_buffer_units> units{};
  // wchar_t and char16_t are distinct types even where both have 16 bits, so the units are copied
  // one by one for the portable rule and back again for the result.
  for (std::size_t i = 0; i < buffer.size(); ++i) units[i] = static_cast<char16_t>(buffer[i]);
  const std::u16string language = webview::language_from_buffer(units, written);
  return std::wstring(language.begin(), language.end());
}

// Any theme other than dark becomes light; the scheme that follows the system is not used here.
COREWEBVIEW2_PREFERRED_COLOR_SCHEME color_scheme(Theme theme) {
  return theme == Theme::dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT;
}

// Writes one entry of the settings plan. The first switch covers what the base interface offers,
// the second what needs a later one. S_FALSE for a missing interface is a success code, so
// write_settings goes on to the next entry; a real failure ends the creation.
HRESULT write_setting(ICoreWebView2Settings* base, const webview::SettingWrite& write) {
  // The plan's value is a variant. For a text value get_if gives null and `value` becomes FALSE,
  // which does no harm because the user agent case reads the text itself.
  const bool* flag = std::get_if<bool>(&write.value);
  const BOOL value = flag && *flag ? TRUE : FALSE;
  // Takes an additional reference so that query can be used below; the caller keeps its own.
  ComPtr<ICoreWebView2Settings> settings = ComPtr<ICoreWebView2Settings>::retain(base);
  using webview::Setting;
  switch (write.setting) {
    case Setting::status_bar: return settings->put_IsStatusBarEnabled(value);
    case Setting::default_context_menus: return settings->put_AreDefaultContextMenusEnabled(value);
    case Setting::zoom_control: return settings->put_IsZoomControlEnabled(value);
    case Setting::dev_tools: return settings->put_AreDevToolsEnabled(value);
    case Setting::script: return settings->put_IsScriptEnabled(value);
    // Not an error yet: the setting is looked up in the second switch.
    default: break;
  }
  // Later settings interfaces: a runtime without one skips the write.
  switch (write.setting) {
    // The one setting that carries text: std::get throws if the plan pairs it with a flag. The
    // widened temporary lives until the call has returned, so the pointer stays valid for it.
    case Setting::user_agent:
      if (auto s = settings.query<ICoreWebView2Settings2>()) {
        return s->put_UserAgent(widen(std::get<std::string>(write.value)).c_str());
      }
      return S_FALSE;
    case Setting::browser_accelerator_keys:
      if (auto s = settings.query<ICoreWebView2Settings3>()) return s->put_AreBrowserAcceleratorKeysEnabled(value);
      return S_FALSE;
    case Setting::general_autofill:
      if (auto s = settings.query<ICoreWebView2Settings4>()) return s->put_IsGeneralAutofillEnabled(value);
      return S_FALSE;
    case Setting::pinch_zoom:
      if (auto s = settings.query<ICoreWebView2Settings5>()) return s->put_IsPinchZoomEnabled(value);
      return S_FALSE;
    case Setting::swipe_navigation:
      if (auto s = settings.query<ICoreWebView2Settings6>()) return s->put_IsSwipeNavigationEnabled(value);
      return S_FALSE;
    case Setting::non_client_region_support:
      if (auto s = settings.query<ICoreWebView2Settings9>()) return s->put_IsNonClientRegionSupportEnabled(value);
      return S_FALSE;
    // A setting known to neither switch. This is a failure code, so a setting added to the plan
    // without a case here stops the creation instead of being dropped in silence.
    default:
      return E_UNEXPECTED;
  }
}

}  // namespace

// Creates nothing yet; create does the work. The constructing thread is recorded as the main
// thread and later handed to the scheme routing, so the host has to be constructed on the thread
// that runs its windows.
WebView2Host::WebView2Host(HWND parent, const webview::WebViewOptions& options, WebViewEvents& events)
    : parent_(parent), options_(options), events_(events), main_thread_(GetCurrentThreadId()) {}

// The subclass is destroyed here and not in close_web_view, because that method can be running
// inside the callback the subclass was given; there it is only detached. The environment goes
// last, after the web view, the controller and the pending requests.
WebView2Host::~WebView2Host() {
  close_web_view();
  main_subclass_.reset();
  environment_.reset();
}

// The answer sticks: once the window has reported the creation as abandoned, it is not asked
// again. The waits use this as their way out, perform asks it before each step, and close_web_view
// reads the stored flag.
bool WebView2Host::abandoned() {
  if (!abandoned_ && events_.creation_abandoned()) abandoned_ = true;
  return abandoned_;
}

// Takes the web view down from the outside in: requests, event registrations, drop targets, web
// view, controller, host window. It is reached from the destructor, from the subclass callback and
// from the page's own close request, so it can run more than once; what it has released is emptied
// or set to null for the next call.
void WebView2Host::close_web_view() {
  // A creation given up while the runtime had not answered: the runtime
  // may be stuck, so nothing calls it any more (the references only go).
  const bool abandoned = abandoned_;
  // Comes before the posted work, so answers that run there already find the requests abandoned.
  if (abandoned && pending_) pending_->abandon();
  // Answers already on their way arrive first; what is left is cancelled.
  run_posted_work(host_);
  // Resetting alone would not end the requests: the routing captured by the WebResourceRequested
  // handler shares this object, so what is still open is cancelled explicitly first.
  if (pending_) {
    pending_->cancel_all();
    pending_.reset();
  }
  // A destroyed host took the runtime's window with it: the controller and
  // its web view take no more calls, removals included.
  const bool alive = host_ && IsWindow(host_) && !abandoned;
  if (!alive) {
    for (Registration& registration : registrations_) registration.abandon();
  }
  // The handlers capture `this`, so they have to go while the host still exists and before the web
  // view's reference is given up.
  registrations_.clear();
  // Each target carries two references, one held by OLE and one from `new`. Revoking ends the
  // first and Release the second. The detach between them cuts the target off from the window's
  // events in case something else still holds it. A child window that is already gone merely makes
  // the revoke fail.
  for (auto& [window, target] : drop_targets_) {
    RevokeDragDrop(window);
    target->detach();
    target->Release();
  }
  drop_targets_.clear();
  if (main_subclass_) main_subclass_->detach();
  webview_.reset();
  // Close is a call into the runtime, so it is skipped when the host window is gone or the
  // creation was abandoned. The reference is dropped in either case, before the window it draws in
  // is destroyed.
  if (controller_) {
    if (alive) (void)controller_->Close();
    controller_.reset();
  }
  // Asks again instead of using `alive`, which is false for an abandoned creation even though its
  // window still exists and has to be removed.
  if (host_ && IsWindow(host_)) DestroyWindow(host_);
  host_ = nullptr;
}

// Stores what the steps need later, then runs the plan: run_creation is handed this object, whose
// perform carries out one step at a time, and the order of the steps.
Result<void> WebView2Host::create(std::string_view identifier, Theme theme) {
  identifier_ = std::string(identifier);
  theme_ = theme;
  return webview::run_creation(*this, webview::webview2_creation_order);
}

// Carries out one step. The steps lean on each other through members: the environment needs
// user_data_folder_, the controller needs environment_ and host_, and nearly all later steps need
// webview_ or controller_. These are used without a null check, so a change in the creation order
// has to keep those dependencies.
Result<void> WebView2Host::perform(webview::CreationStep step) {
  using webview::CreationStep;
  // A close that came while the last step ran ends the creation before the next.
  if (abandoned()) return std::unexpected(webview_creation_abandoned());
  switch (step) {
    case CreationStep::profile_folder: {
      // The profile folder comes first: a folder that cannot be made ends the
      // creation before anything is shown.
      auto user_data_folder = prepare_profile_folder(identifier_);
      if (!user_data_folder) return std::unexpected(user_data_folder.error());
      user_data_folder_ = std::move(*user_data_folder);
      return {};
    }
    case CreationStep::apartment:
      // COM as a single-threaded apartment; S_FALSE or a different mode
      // chosen earlier both leave the thread usable. OLE on top of it: without
      // OleInitialize every RegisterDragDrop of the drop targets fails.
      (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      (void)OleInitialize(nullptr);
      return {};
    case CreationStep::host_window: {
      auto host = create_host_window(parent_, options_.visible);
      if (!host) return std::unexpected(host.error());
      host_ = *host;
      return {};
    }
    case CreationStep::environment:
      return create_environment(user_data_folder_);
    case CreationStep::controller:
      return create_controller();
    case CreationStep::web_view:
      if (FAILED(controller_->get_CoreWebView2(webview_.put())) || !webview_) {
        return std::unexpected(creation_error("the controller has no web view"));
      }
      // The pass and the address are set together, since on_navigation_completed arms the one and
      // navigates to the other. Without a notice the pass stays empty and on_navigation_starting
      // applies the navigation rule directly.
      if (options_.offline_notice) {
        notice_pass_.emplace(*options_.offline_notice);
        notice_address_ = widen(*options_.offline_notice);
      }
      return {};
    case CreationStep::color_scheme:
      return write_color_scheme(theme_);
    case CreationStep::settings:
      return write_settings();
    case CreationStep::event_handlers:
      return register_events();
    // window.ipc, then the message channel it feeds.
    case CreationStep::message_script:
      return add_script(webview::ipc_script);
    case CreationStep::message_channel: {
      auto messages = subscribe(
          webview_, "WebMessageReceived", &ICoreWebView2::add_WebMessageReceived,
          &ICoreWebView2::remove_WebMessageReceived,
          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return on_web_message(args); });
      if (!messages) return std::unexpected(messages.error());
      registrations_.push_back(std::move(*messages));
      return {};
    }
    case CreationStep::custom_schemes:
      return register_custom_schemes();
    // Scripts are added in the order of the options, each confirmed before the next; the first
    // failure leaves the rest out. They run only in documents created afterwards, so this step
    // belongs before the first navigation.
    case CreationStep::document_scripts:
      for (const std::string& script : options_.initialization_scripts) {
        if (auto r = add_script(script); !r) return r;
      }
      return {};
    case CreationStep::first_navigation:
      return navigate();
    // Needs the controller and the host window. The callback lets the subclass take the web view
    // down, which is why close_web_view detaches the subclass but does not destroy it.
    case CreationStep::window_subclass:
      // The main window's size, move and focus messages.
      main_subclass_ = std::make_unique<MainWindowSubclass>(parent_, host_, controller_, [this] { close_web_view(); });
      return main_subclass_->install();
    case CreationStep::show_and_focus:
      return show_and_focus();
    case CreationStep::drop_targets:
      if (options_.drag_drop) set_up_drop_targets();
      return {};
    case CreationStep::fit_to_window:
      if (const HRESULT hr = MainWindowSubclass::fit(parent_, host_, controller_.get()); FAILED(hr)) {
        return std::unexpected(creation_error("bounds", hr));
      }
      return {};
    case CreationStep::focus_and_fullscreen:
      return register_focus_and_fullscreen();
    // Leaves the switch and so ends in the error below: a plan for this web view must not contain
    // the step.
    case CreationStep::spell_checking:
      break;  // the runtime checks spelling by itself
  }
  return std::unexpected(creation_error("a creation step this web view does not take"));
}

// Starts the runtime's environment and waits for it. A success code from the loader's call only
// means that the request was accepted; the real outcome arrives through the handler, so there is
// one check for the call, one for the wait, one for the reported result and one for a success
// without an object.
Result<void> WebView2Host::create_environment(const std::optional<std::wstring>& user_data_folder) {
  const LoaderFunctions* functions = loader();
  if (!functions) return std::unexpected(creation_error("the WebView2 loader is not available"));

  EnvironmentOptionValues values;
  values.additional_browser_arguments =
      widen(webview::compose_browser_arguments(options_.additional_browser_args, options_.autoplay, std::nullopt));
  values.language = user_language();
  values.target_compatible_browser_version = widen(webview::target_compatible_browser_version);
  ComPtr<ICoreWebView2EnvironmentOptions> environment_options = make_environment_options(std::move(values));
  if (!environment_options) return std::unexpected(creation_error("environment options", E_OUTOFMEMORY));

  // Captured by value in the handler, which the runtime may keep longer than this function runs
  // when the wait is abandoned.
  auto completion = std::make_shared<Completion<ICoreWebView2Environment>>();
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [completion](HRESULT result, ICoreWebView2Environment* environment) {
        completion->result = result;
        completion->value = ComPtr<ICoreWebView2Environment>::retain(environment);
        completion->done = true;
        return S_OK;
      });
  if (!handler) return std::unexpected(creation_error("environment", E_OUTOFMEMORY));
  // Kept in a local so that the pointer passed below stays valid. A missing folder is passed as an
  // empty text, not as null.
  const std::wstring folder = user_data_folder.value_or(std::wstring());
  // The null first argument names no browser folder, which makes the loader look for the installed
  // runtime.
  const HRESULT hr = functions->create_environment(nullptr, folder.c_str(), environment_options.get(), handler.get());
  if (FAILED(hr)) return std::unexpected(creation_error("environment", hr));
  // Messages are dispatched during the wait, so the window can be closed meanwhile; the predicate
  // then ends the wait with an error although no answer has come.
  if (auto r = wait_until(completion->done, "environment", [this] { return abandoned(); }); !r) return r;
  if (FAILED(completion->result)) return std::unexpected(creation_error("environment", completion->result));
  if (!completion->value) return std::unexpected(creation_error("the runtime created no environment"));
  environment_ = std::move(completion->value);
  return {};
}

// Creates the controller inside the host window, with the same request, wait and check sequence as
// create_environment. The options object exists only from ICoreWebView2Environment10 on; an older
// runtime takes the plain call.
Result<void> WebView2Host::create_controller() {
  auto completion = std::make_shared<Completion<ICoreWebView2Controller>>();
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [completion](HRESULT result, ICoreWebView2Controller* controller) {
        completion->result = result;
        completion->value = ComPtr<ICoreWebView2Controller>::retain(controller);
        completion->done = true;
        return S_OK;
      });
  if (!handler) return std::unexpected(creation_error("controller", E_OUTOFMEMORY));

  HRESULT hr = S_OK;
  if (auto environment10 = environment_.query<ICoreWebView2Environment10>()) {
    ComPtr<ICoreWebView2ControllerOptions> controller_options;
    hr = environment10->CreateCoreWebView2ControllerOptions(controller_options.put());
    if (FAILED(hr) || !controller_options) return std::unexpected(creation_error("controller options", hr));
    // Set on the options, before the controller exists, so the first thing it paints already has
    // this colour. A runtime without the interface keeps its own default.
    if (const auto background = webview::default_background(options_)) {
      if (auto options3 = controller_options.query<ICoreWebView2ControllerOptions3>()) {
        const webview::RgbaColor& c = *background;
        // The runtime's struct begins with alpha. An opaque orange with r 255, g 128, b 0 and a
        // 255 is therefore passed as {255, 255, 128, 0}.
        hr = options3->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{c.a, c.r, c.g, c.b});
        if (FAILED(hr)) return std::unexpected(creation_error("controller background colour", hr));
      }
    }
    hr = controller_options->put_IsInPrivateModeEnabled(options_.incognito ? TRUE : FALSE);
    if (FAILED(hr)) return std::unexpected(creation_error("controller private mode", hr));
    hr = environment10->CreateCoreWebView2ControllerWithOptions(host_, controller_options.get(), handler.get());
  } else {
    hr = environment_->CreateCoreWebView2Controller(host_, handler.get());
  }
  if (FAILED(hr)) return std::unexpected(creation_error("controller", hr));
  if (auto r = wait_until(completion->done, "controller", [this] { return abandoned(); }); !r) return r;
  if (FAILED(completion->result)) return std::unexpected(creation_error("controller", completion->result));
  if (!completion->value) return std::unexpected(creation_error("the runtime created no controller"));
  controller_ = std::move(completion->value);
  return {};
}

// Shared by the creation step and set_theme. The scheme belongs to the profile, which is reached
// through ICoreWebView2_13. A runtime that lacks the interface counts as success and keeps its
// default; any other failure is an error, fatal to the creation but ignored by set_theme.
Result<void> WebView2Host::write_color_scheme(Theme theme) {
  HRESULT hr = S_OK;
  auto webview13 = webview_.query<ICoreWebView2_13>(&hr);
  if (hr == E_NOINTERFACE) return {};
  if (!webview13) return std::unexpected(creation_error("profile", hr));
  ComPtr<ICoreWebView2Profile> profile;
  hr = webview13->get_Profile(profile.put());
  if (hr == E_NOINTERFACE) return {};
  // A call can succeed and still give no object. E_POINTER then stands in for the success code, so
  // the error does not report S_OK as its cause.
  if (FAILED(hr) || !profile) return std::unexpected(creation_error("profile", FAILED(hr) ? hr : E_POINTER));
  hr = profile->put_PreferredColorScheme(color_scheme(theme));
  if (FAILED(hr)) return std::unexpected(creation_error("preferred colour scheme", hr));
  return {};
}

// Does nothing before the web_view step has run or after the web view has been closed.
void WebView2Host::set_theme(Theme theme) {
  // A web view that refuses the new scheme keeps its old one.
  if (webview_) (void)write_color_scheme(theme);
}

// Applies the plan entry by entry and stops at the first failure, leaving earlier entries written.
// The S_FALSE of a skipped setting passes the check.
Result<void> WebView2Host::write_settings() {
  ComPtr<ICoreWebView2Settings> settings;
  HRESULT hr = webview_->get_Settings(settings.put());
  if (FAILED(hr) || !settings) return std::unexpected(creation_error("settings", FAILED(hr) ? hr : E_POINTER));
  for (const webview::SettingWrite& write : webview::settings_plan(options_)) {
    hr = write_setting(settings.get(), write);
    if (FAILED(hr)) return std::unexpected(creation_error("settings", hr));
  }
  return {};
}

// Subscribes the handlers in events.cpp. Any failure ends the creation; registrations made before
// it stay in registrations_ and are dropped by close_web_view. The step has to come before the
// first navigation, or that navigation would pass without on_navigation_starting seeing it.
Result<void> WebView2Host::register_events() {
  // Turns a subscription into a plain result: the registration moves into registrations_, which
  // keeps the handler subscribed, and an error is passed on.
  auto keep = [this](Result<Registration> registration) -> Result<void> {
    if (!registration) return std::unexpected(registration.error());
    registrations_.push_back(std::move(*registration));
    return {};
  };
  if (auto r = keep(subscribe(webview_, "WindowCloseRequested", &ICoreWebView2::add_WindowCloseRequested,
                              &ICoreWebView2::remove_WindowCloseRequested,
                              [this](ICoreWebView2*, ::IUnknown*) { return on_window_close_requested(); }));
      !r) {
    return r;
  }
  // One page-load listener for both ends of a load.
  if (auto r = keep(subscribe(webview_, "ContentLoading", &ICoreWebView2::add_ContentLoading,
                              &ICoreWebView2::remove_ContentLoading,
                              [this](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
                                return on_page_load(sender);
                              }));
      !r) {
    return r;
  }
  // The other end of a load. The handler calls on_page_load as well, then decides whether a failed
  // load is replaced by the offline notice.
  if (auto r = keep(subscribe(webview_, "NavigationCompleted", &ICoreWebView2::add_NavigationCompleted,
                              &ICoreWebView2::remove_NavigationCompleted,
                              [this](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
                                return on_navigation_completed(sender, args);
                              }));
      !r) {
    return r;
  }
  // The decision on each navigation. It also records the address and id that
  // on_navigation_completed compares with, so the two subscriptions depend on each other.
  if (auto r = keep(subscribe(webview_, "NavigationStarting", &ICoreWebView2::add_NavigationStarting,
                              &ICoreWebView2::remove_NavigationStarting,
                              [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                                return on_navigation_starting(args);
                              }));
      !r) {
    return r;
  }
  if (auto r = keep(subscribe(webview_, "NewWindowRequested", &ICoreWebView2::add_NewWindowRequested,
                              &ICoreWebView2::remove_NewWindowRequested,
                              [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                return on_new_window_requested(args);
                              }));
      !r) {
    return r;
  }
  if (auto r = subclass_host_window(host_); !r) return r;
  // The download listener needs ICoreWebView2_4; without it there is no web view.
  HRESULT hr = S_OK;
  // A different interface of the same web view. The subscription is made with this pointer,
  // because the add and remove methods belong to ICoreWebView2_4.
  auto webview4 = webview_.query<ICoreWebView2_4>(&hr);
  if (!webview4) return std::unexpected(creation_error("DownloadStarting", FAILED(hr) ? hr : E_NOINTERFACE));
  return keep(subscribe(webview4, "DownloadStarting", &ICoreWebView2_4::add_DownloadStarting,
                        &ICoreWebView2_4::remove_DownloadStarting,
                        [this](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                          return on_download_starting(args);
                        }));
}

// Registers a script that runs in each document created from now on, before the page's own
// scripts. It waits for the confirmation, so the script is in place when the next step begins. The
// script's id is not kept, so it cannot be removed again later.
Result<void> WebView2Host::add_script(std::string_view script) {
  auto completion = std::make_shared<Completion<::IUnknown>>();
  auto handler = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [completion](HRESULT result, LPCWSTR) {
        completion->result = result;
        completion->done = true;
        return S_OK;
      });
  if (!handler) return std::unexpected(creation_error("document script", E_OUTOFMEMORY));
  const HRESULT hr = webview_->AddScriptToExecuteOnDocumentCreated(widen(script).c_str(), handler.get());
  if (FAILED(hr)) return std::unexpected(creation_error("document script", hr));
  if (auto r = wait_until(completion->done, "document script", [this] { return abandoned(); }); !r) return r;
  if (FAILED(completion->result)) return std::unexpected(creation_error("document script", completion->result));
  return {};
}

// With no schemes the step ends at once and pending_ stays null, which close_web_view checks for.
// Otherwise one filter is set per scheme, and a single handler serves them all.
Result<void> WebView2Host::register_custom_schemes() {
  if (options_.custom_schemes.empty()) return {};
  auto webview22 = webview_.query<ICoreWebView2_22>();
  for (const auto& [name, handler] : options_.custom_schemes) {
    // https_scheme shapes the address form here, in the routing and in navigate. All three have to
    // use the same value, or requests for a custom scheme would miss their filter.
    const std::wstring filter = widen(webview::request_filter(name, options_.https_scheme));
    // The newer call also matches requests made by shared and service workers, which a filter for
    // documents alone would not.
    const HRESULT hr =
        webview22 ? webview22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                        filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                  : webview_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(hr)) return std::unexpected(creation_error("request filter", hr));
  }
  // The answer of last resort is made now, while nothing has failed yet.
  auto fallback = make_fallback_response(environment_.get());
  if (!fallback) return std::unexpected(creation_error("fallback response"));
  pending_ = std::make_shared<PendingRequests>(environment_, std::move(fallback));
  // Points at the scheme table inside options_ and shares pending_. The handler keeps a copy of
  // this struct, so it must be unsubscribed before the host's members go; the destructor sees to
  // that through close_web_view.
  SchemeRouting routing{&options_.custom_schemes, options_.https_scheme, pending_, host_, main_thread_};
  auto registration = subscribe(webview_, "WebResourceRequested", &ICoreWebView2::add_WebResourceRequested,
                                &ICoreWebView2::remove_WebResourceRequested,
                                [routing](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                                  return route_resource_request(routing, args);
                                });
  if (!registration) return std::unexpected(registration.error());
  registrations_.push_back(std::move(*registration));
  return {};
}

// Only starts the navigation and does not wait for the page. A failure here means that the runtime
// would not start it; a refusal by the navigation rule or a failed load shows up later, in the
// event handlers.
Result<void> WebView2Host::navigate() {
  const std::string address =
      webview::navigation_address(options_.start_address.href(), options_.custom_schemes, options_.https_scheme);
  const HRESULT hr = webview_->Navigate(widen(address).c_str());
  if (FAILED(hr)) return std::unexpected(creation_error("navigation", hr));
  return {};
}

// The controller has a visibility of its own besides the host window's, so the option is applied
// to both. The focus moves only when asked for, so a window opened in the background does not take
// the keyboard.
Result<void> WebView2Host::show_and_focus() {
  HRESULT hr = controller_->put_IsVisible(options_.visible ? TRUE : FALSE);
  if (FAILED(hr)) return std::unexpected(creation_error("visibility", hr));
  if (options_.focused) {
    hr = controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    if (FAILED(hr)) return std::unexpected(creation_error("focus", hr));
  }
  return {};
}

void WebView2Host::set_up_drop_targets() {
  // The runtime takes no drops itself: a dragged file must not replace the page.
  if (auto controller4 = controller_.query<ICoreWebView2Controller4>()) (void)controller4->put_AllowExternalDrop(FALSE);
  // Only the runtime's child windows that exist now receive a target.
  std::vector<HWND> children;
  // EnumChildWindows also visits the children of children. The list is filled before the call
  // returns, so passing the address of a local is fine, and the registrations start only after the
  // walk has ended.
  EnumChildWindows(
      host_,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    // RegisterDragDrop refuses a window that already has a target, so the runtime's own is revoked
    // first. A window that had none is fine too; only one that no longer exists is skipped.
    if (RevokeDragDrop(child) == DRAGDROP_E_INVALIDHWND) continue;
    auto* target = new (std::nothrow) DropTarget(child, events_);
    if (!target) continue;
    // OLE takes its own reference. The one from `new` stays with drop_targets_ until
    // close_web_view releases it.
    if (SUCCEEDED(RegisterDragDrop(child, target))) {
      drop_targets_.emplace_back(child, target);
    } else {
      // No one else holds the target after a failed registration, so this is the last reference
      // and frees it.
      target->Release();
    }
  }
}

// Reports focus entering and leaving the web view, and the page's fullscreen state. The two focus
// events differ only in the methods and in `gained`, which each handler captures by value because
// the loop variable is gone when the event arrives.
Result<void> WebView2Host::register_focus_and_fullscreen() {
  for (const bool gained : {true, false}) {
    auto add = gained ? &ICoreWebView2Controller::add_GotFocus : &ICoreWebView2Controller::add_LostFocus;
    auto remove = gained ? &ICoreWebView2Controller::remove_GotFocus : &ICoreWebView2Controller::remove_LostFocus;
    auto registration = subscribe(controller_, gained ? "GotFocus" : "LostFocus", add, remove,
                                  [this, gained](ICoreWebView2Controller*, ::IUnknown*) {
                                    events_.focus_changed(gained);
                                    return S_OK;
                                  });
    // Without them the window could not tell where the keyboard is: no
    // web view at all, and a fatal failure here rather than an error.
    if (!registration) fatal_failure(registration.error().message());
    registrations_.push_back(std::move(*registration));
  }
  // Without this event the window does not follow the page's fullscreen state.
  if (auto registration = subscribe(webview_, "ContainsFullScreenElementChanged",
                                    &ICoreWebView2::add_ContainsFullScreenElementChanged,
                                    &ICoreWebView2::remove_ContainsFullScreenElementChanged,
                                    [this](ICoreWebView2* sender, ::IUnknown*) { return on_fullscreen_changed(sender); })) {
    // A failed subscription is left out and the step still succeeds, unlike the focus events
    // above.
    registrations_.push_back(std::move(*registration));
  }
  return {};
}

}  // namespace talvo::webview2

namespace talvo::webview2 {

// Entry point for making a web view. The runtime is checked before any window or folder is made,
// and the user is told by a dialog when it is missing. If a later step fails, the host is
// destroyed on return and its destructor clears away whatever the earlier steps had built.
Result<std::unique_ptr<WebViewHost>> create_webview_host(HWND parent, const webview::WebViewOptions& options,
                                                         std::string_view identifier, Theme theme,
                                                         WebViewEvents& events) {
  if (!webview2::runtime_available()) {
    webview2::show_missing_runtime_dialog();
    return std::unexpected(webview_runtime_missing());
  }
  auto host = std::make_unique<webview2::WebView2Host>(parent, options, events);
  if (auto created = host->create(identifier, theme); !created) return std::unexpected(created.error());
  return std::unique_ptr<WebViewHost>(std::move(host));
}

}  // namespace talvo::webview2
