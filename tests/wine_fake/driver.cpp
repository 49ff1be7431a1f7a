// A small Windows console program that uses the stand-in WebView2 runtime the
// way a host does, so that the stand-in can be tested before (and apart
// from) the product: it loads the DLL by path, creates an environment with an
// options object, a controller on a window, reads and writes settings, adds a
// script, registers filters and handlers, navigates, and then runs its
// message loop until the page asks to close the window.
//
// Usage: fakewv2_driver.exe PATH\WebView2Loader.dll
// Exit codes: 0 done, 2 no runtime, 3 a creation step failed, 4 bad usage.
#include <shlwapi.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>

#include "webview2_abi/com_ptr.hpp"

using namespace talvo::webview2;

namespace {

// A handler object whose Invoke forwards to a function.
template <class Interface, class... Args>
class Handler final : public ComObject<Interface> {
 public:
  // The function is kept for as long as the handler object lives. The handlers in wmain capture
  // its locals by reference, so those locals must outlive every call the runtime can still make.
  explicit Handler(std::function<HRESULT(Args...)> fn) : fn_(std::move(fn)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_(args...); }

 private:
  std::function<HRESULT(Args...)> fn_;
};

// type_identity_t keeps the parameter out of template deduction, so Args comes from the explicit
// template arguments and a plain lambda can convert to the std::function. Without it, deduction
// would fail on a lambda.
template <class Interface, class... Args>
ComPtr<Interface> handler(std::type_identity_t<std::function<HRESULT(Args...)>> fn) {
  return make_com<Handler<Interface, Args...>>(std::move(fn));
}

// One object implements eight options interfaces. The getters answer with fixed values and the
// setters refuse with E_NOTIMPL, so what the runtime reads cannot change after creation.
class Options final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions2,
                       ICoreWebView2EnvironmentOptions3, ICoreWebView2EnvironmentOptions4,
                       ICoreWebView2EnvironmentOptions5, ICoreWebView2EnvironmentOptions6,
                       ICoreWebView2EnvironmentOptions7, ICoreWebView2EnvironmentOptions8> {
 public:
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* v) override {
    return co_task_copy_out(L"--driver-argument", v);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* v) override { return co_task_copy_out(L"en-GB", v); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* v) override {
    return co_task_copy_out(L"143.0.3650.58", v);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* v) override { return put_bool(v, false); }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* v) override { return put_bool(v, false); }
  HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* v) override { return put_bool(v, false); }
  HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count, ICoreWebView2CustomSchemeRegistration*** list) override {
    // Both pointers are checked before either is written, so a call with one null pointer leaves
    // the other target untouched. No registrations is a success with count 0 and a null list,
    // which leaves the caller nothing to free.
    if (!count || !list) return E_POINTER;
    *count = 0;
    *list = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* v) override { return put_bool(v, true); }
  HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* v) override { return put_bool(v, false); }
  HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* v) override {
    if (!v) return E_POINTER;
    *v = COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND) override { return E_NOTIMPL; }
  // The value is a bit mask: 0xF sets its four lowest bits. The cast is needed because an integer
  // does not convert to the enum by itself.
  HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* v) override {
    if (!v) return E_POINTER;
    *v = static_cast<COREWEBVIEW2_RELEASE_CHANNELS>(0xF);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* v) override {
    if (!v) return E_POINTER;
    *v = COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE) override { return E_NOTIMPL; }

 private:
  // Shared by the five BOOL getters above; a null target gives E_POINTER, not a write through it.
  static HRESULT put_bool(BOOL* out, bool value) {
    if (!out) return E_POINTER;
    *out = value ? TRUE : FALSE;
    return S_OK;
  }
};

// Pumps messages until `done` holds, as a host waits for a completion.
bool wait_until(const bool& done) {
  MSG msg;
  // The flag is taken by reference because a completion handler sets it on this same thread while
  // messages are pumped; a copy would never change. It is tested before GetMessageW, so a
  // completion that has already arrived returns at once and does not block on an empty queue.
  while (!done) {
    // GetMessageW returns 0 for WM_QUIT and -1 on an error. Both end the wait with false, which
    // callers must treat as a failed step.
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// Returns the exit code for a failed creation step, so that callers can write "return fail(...)".
// The cast matches %08lX and shows the code in its usual form: E_PENDING prints as 0x8000000A.
int fail(const char* step, HRESULT hr) {
  std::printf("failed: %s 0x%08lX\n", step, static_cast<unsigned long>(hr));
  std::fflush(stdout);
  return 3;
}

// Makes an owning copy, which can be joined with + and does not depend on the lifetime of the
// CoTaskString.
std::wstring text(const CoTaskString& s) { return std::wstring(s.view()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // argc counts the program name, so exactly one path gives 2.
  if (argc != 2) return 4;
  // WebView2 needs a single-threaded apartment whose thread pumps messages, since its handlers are
  // called back on that thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HMODULE loader = LoadLibraryW(argv[1]);
  if (!loader) return 4;
  // The step through void* avoids the compiler's warning about casting between unrelated function
  // pointer types. A missing export stays null through both casts and is caught by the check
  // below.
  auto create_environment = reinterpret_cast<CreateEnvironmentWithOptionsFn>(
      reinterpret_cast<void*>(GetProcAddress(loader, create_environment_with_options_export)));
  auto get_version = reinterpret_cast<GetAvailableBrowserVersionStringFn>(
      reinterpret_cast<void*>(GetProcAddress(loader, get_available_browser_version_string_export)));
  if (!create_environment || !get_version) return 4;

  {
    // The version text itself is not used: the call's success alone tells whether a runtime is
    // present, and a failure has its own exit code, 2, apart from the creation failures.
    CoTaskString version;
    if (FAILED(get_version(nullptr, version.put()))) {
      std::printf("no runtime\n");
      return 2;
    }
  }

  // DefWindowProcW is enough here because the final loop picks out the one message with a meaning
  // of its own, WM_APP, before it is dispatched.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"FakeWebView2Driver";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"stand-in driver", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                640, 480, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return fail("window", HRESULT_FROM_WIN32(GetLastError()));

  ComPtr<ICoreWebView2Environment> environment;
  // Starts as a failure code, so that a wait cut short before the handler runs is reported as
  // pending and not as success.
  HRESULT result = E_PENDING;
  bool done = false;
  {
    // These references end with the block, before the completion is waited for; a runtime that
    // needs the options later has to hold its own reference.
    auto options = make_com<Options>();
    ComPtr<ICoreWebView2EnvironmentOptions> as_options = options;
    // Failure can show up in two places: the returned HRESULT says whether the request was
    // accepted, and the code given to the handler says how it ended. Both are checked, the second
    // after the wait.
    HRESULT hr = create_environment(
        nullptr, L"C:\\driver-profile", as_options.get(),
        handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>(
            [&](HRESULT code, ICoreWebView2Environment* created) {
              result = code;
              // The pointer is only lent to the handler for the call, so a reference of our own is
              // taken to keep the environment beyond it.
              environment = ComPtr<ICoreWebView2Environment>::retain(created);
              done = true;
              return S_OK;
            })
            .get());
    if (FAILED(hr)) return fail("environment call", hr);
  }
  if (!wait_until(done) || FAILED(result) || !environment) return fail("environment", result);

  ComPtr<ICoreWebView2Controller> controller;
  // The flag is used again and must be cleared first; left true, it would make the next wait
  // return at once with no controller.
  done = false;
  // Held in a variable because either of the two creation paths below may pass it on.
  auto on_controller = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>(
      [&](HRESULT code, ICoreWebView2Controller* created) {
        result = code;
        controller = ComPtr<ICoreWebView2Controller>::retain(created);
        done = true;
        return S_OK;
      });
  // An environment without this later interface gives an empty pointer, and the plain creation
  // call is used instead. In the options path a step runs only if the one before succeeded, so hr
  // holds the first failure.
  if (auto environment10 = environment.query<ICoreWebView2Environment10>()) {
    ComPtr<ICoreWebView2ControllerOptions> controller_options;
    HRESULT hr = environment10->CreateCoreWebView2ControllerOptions(controller_options.put());
    if (SUCCEEDED(hr)) hr = controller_options->put_IsInPrivateModeEnabled(FALSE);
    if (SUCCEEDED(hr)) hr = environment10->CreateCoreWebView2ControllerWithOptions(window, controller_options.get(), on_controller.get());
    if (FAILED(hr)) return fail("controller call", hr);
  } else if (HRESULT hr = environment->CreateCoreWebView2Controller(window, on_controller.get()); FAILED(hr)) {
    return fail("controller call", hr);
  }
  if (!wait_until(done) || FAILED(result) || !controller) return fail("controller", result);

  ComPtr<ICoreWebView2> web_view;
  if (HRESULT hr = controller->get_CoreWebView2(web_view.put()); FAILED(hr)) return fail("core web view", hr);
  ComPtr<ICoreWebView2Settings> settings;
  if (HRESULT hr = web_view->get_Settings(settings.put()); FAILED(hr)) return fail("settings", hr);
  BOOL script_enabled = FALSE;
  // script_enabled stays FALSE if the getter writes nothing, so the line below then prints 0.
  settings->get_IsScriptEnabled(&script_enabled);
  std::printf("script enabled: %d\n", script_enabled);
  if (HRESULT hr = settings->put_IsStatusBarEnabled(FALSE); FAILED(hr)) return fail("put_IsStatusBarEnabled", hr);
  if (HRESULT hr = settings->put_AreDevToolsEnabled(FALSE); FAILED(hr)) return fail("put_AreDevToolsEnabled", hr);
  // Optional interface: its absence is skipped quietly, but a refusal by a runtime that has it
  // ends the program with exit code 3.
  if (auto settings9 = settings.query<ICoreWebView2Settings9>()) {
    if (HRESULT hr = settings9->put_IsNonClientRegionSupportEnabled(TRUE); FAILED(hr)) return fail("settings9", hr);
  }
  if (auto web_view13 = web_view.query<ICoreWebView2_13>()) {
    ComPtr<ICoreWebView2Profile> profile;
    if (SUCCEEDED(web_view13->get_Profile(profile.put()))) profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK);
  }

  // Handlers: a refusing navigation check, a resource answer, an echo, a
  // deferred new-window refusal, and the page's close request ending the loop.
  EventRegistrationToken tokens[5]{};
  // Filled by the new-window handler and emptied by the final loop. Both run on this thread, so no
  // lock is needed.
  std::deque<std::function<void()>> later;
  web_view->add_NavigationStarting(
      handler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>(
          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            CoTaskString uri;
            args->get_Uri(uri.put());
            if (uri.view().find(L"blocked") != std::wstring_view::npos) args->put_Cancel(TRUE);
            return S_OK;
          })
          .get(),
      &tokens[0]);
  web_view->add_WebResourceRequested(
      handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>(
          [&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            args->get_Request(request.put());
            CoTaskString method;
            request->get_Method(method.put());
            // Copying wide characters one by one into a narrow string is enough because HTTP
            // methods are ASCII; GET gives the body "hello GET".
            const std::string body = "hello " + std::string(method.view().begin(), method.view().end());
            // SHCreateMemStream copies the bytes, so body may go away when the handler returns.
            // The stream comes back with a reference that is already ours, hence adopt and not
            // retain.
            ComPtr<IStream> stream =
                ComPtr<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
            ComPtr<ICoreWebView2WebResourceResponse> response;
            if (SUCCEEDED(environment->CreateWebResourceResponse(stream.get(), 200, L"OK", L"Content-Type: text/plain\n",
                                                                 response.put()))) {
              args->put_Response(response.get());
            }
            return S_OK;
          })
          .get(),
      &tokens[1]);
  web_view->add_WebMessageReceived(
      handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>(
          [](ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
            CoTaskString message;
            // The call fails for a message that is not a string, and such a message gets no echo.
            // The string "ping" is answered with "echo:ping".
            if (SUCCEEDED(args->TryGetWebMessageAsString(message.put()))) {
              sender->PostWebMessageAsString((L"echo:" + text(message)).c_str());
            }
            return S_OK;
          })
          .get(),
      &tokens[2]);
  web_view->add_NewWindowRequested(
      handler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>(
          [&later, window](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            ComPtr<ICoreWebView2Deferral> deferral;
            // The deferral must be taken before the handler returns, or the event would be
            // finished without the later decision. The arguments are retained for the same reason:
            // the work runs after this call has ended.
            args->GetDeferral(deferral.put());
            auto keep_args = ComPtr<ICoreWebView2NewWindowRequestedEventArgs>::retain(args);
            // Decided later on the main thread, as a host that posts its decision.
            later.push_back([keep_args, deferral] {
              // Handled must be set before Complete, since completing the deferral lets the
              // runtime act on the arguments as they stand.
              keep_args->put_Handled(TRUE);
              deferral->Complete();
            });
            // Posted after the push, so the queue already holds the work when the loop sees the
            // message.
            PostMessageW(window, WM_APP, 0, 0);
            return S_OK;
          })
          .get(),
      &tokens[3]);
  web_view->add_WindowCloseRequested(
      handler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>([](ICoreWebView2*, IUnknown*) {
        // Makes GetMessageW return 0 in the final loop, which then goes on to the teardown.
        PostQuitMessage(0);
        return S_OK;
      }).get(),
      &tokens[4]);

  // The script is registered, and its completion awaited, before Navigate, so that it is in place
  // when the first document is created.
  done = false;
  HRESULT script_hr = S_OK;
  if (HRESULT hr = web_view->AddScriptToExecuteOnDocumentCreated(
          L"window.driver = 1;",
          handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>([&](HRESULT code, LPCWSTR) {
            script_hr = code;
            done = true;
            return S_OK;
          }).get());
      FAILED(hr)) {
    return fail("script call", hr);
  }
  if (!wait_until(done) || FAILED(script_hr)) return fail("script", script_hr);

  if (auto web_view22 = web_view.query<ICoreWebView2_22>()) {
    web_view22->AddWebResourceRequestedFilterWithRequestSourceKinds(L"http://driver.*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                                                     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  } else {
    web_view->AddWebResourceRequestedFilter(L"http://driver.*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  if (HRESULT hr = web_view->Navigate(L"https://start.test/"); FAILED(hr)) return fail("navigate", hr);
  RECT client{};
  GetClientRect(window, &client);
  // The bounds are in the parent's client coordinates, so the client rectangle fits as it is; the
  // 640 by 480 given to CreateWindowExW includes the frame.
  controller->put_Bounds(client);
  controller->put_IsVisible(TRUE);
  controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  std::printf("ready\n");
  // Output to a pipe is buffered, so without the flush a waiting reader would not see "ready"
  // while the loop runs.
  std::fflush(stdout);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // One WM_APP is posted for each queued item, so one message runs one item. The window test
    // leaves WM_APP messages of other windows to normal dispatch.
    if (msg.hwnd == window && msg.message == WM_APP && !later.empty()) {
      // The item is taken off the queue before it runs, so work that leads to another push finds
      // the queue in order.
      auto work = std::move(later.front());
      later.pop_front();
      work();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }

  // Each token goes back to the remove call that matches its add call. This comes first, while the
  // web view is still open, because the handlers refer to locals released below.
  web_view->remove_NavigationStarting(tokens[0]);
  web_view->remove_WebResourceRequested(tokens[1]);
  web_view->remove_WebMessageReceived(tokens[2]);
  web_view->remove_NewWindowRequested(tokens[3]);
  web_view->remove_WindowCloseRequested(tokens[4]);
  controller->Close();
  // Released by hand because these locals would otherwise live until wmain returns, which is after
  // CoUninitialize, and COM objects must be let go before that.
  settings.reset();
  web_view.reset();
  controller.reset();
  on_controller.reset();
  environment.reset();
  DestroyWindow(window);
  std::printf("closed\n");
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
