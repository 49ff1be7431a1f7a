#include "webview/webview2/host_windows.hpp"

#include <commctrl.h>

#include "sys/win32/text.hpp"
#include "webview2_abi/creation_error.hpp"

namespace talvo::webview2 {
namespace {

constexpr wchar_t host_class_name[] = L"TalvoWebViewHost";
constexpr UINT_PTR host_subclass_id = 0x7461'6C76;  // 'talv'
constexpr UINT_PTR main_subclass_id = 0x7461'6C77;

// Registered once per process, so the number cannot clash with private messages of other code
// using the window; 0 means the registration failed.
UINT deferred_work_message() {
  static const UINT message = RegisterWindowMessageW(L"TalvoWebViewDeferredWork");
  return message;
}

Error windows_error(std::string_view step) { return creation_error(step, HRESULT_FROM_WIN32(GetLastError())); }

// The host's only behaviour of its own: a focus it receives goes on to the
// runtime's window, its first child.
LRESULT CALLBACK host_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS) {
    if (HWND child = GetWindow(hwnd, GW_CHILD)) SetFocus(child);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

using Work = std::function<void()>;

// Takes the box back from the message before running it, so the work is freed even when it throws.
// The exception must end here, as it may not cross a window procedure.
void run_work(LPARAM lparam) {
  std::unique_ptr<Work> work(reinterpret_cast<Work*>(lparam));
  if (work && *work) {
    try {
      (*work)();
    } catch (...) {
      // A failing piece of work reaches nobody; the window goes on.
    }
  }
}

void drain(HWND host) {
  const UINT message = deferred_work_message();
  // With 0 for both filter bounds PeekMessageW would return every message, and their LPARAMs would
  // be read as Work pointers.
  if (message == 0) return;
  MSG queued{};
  while (PeekMessageW(&queued, host, message, message, PM_REMOVE)) run_work(queued.lParam);
}

LRESULT CALLBACK host_subclass_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                         DWORD_PTR) {
  if (message == deferred_work_message() && deferred_work_message() != 0) {
    run_work(lparam);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INTERNALPAINT);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // What was posted meanwhile runs now, on this thread; later posts fail
    // and stay with their sender.
    drain(hwnd);
    RemoveWindowSubclass(hwnd, host_subclass_procedure, host_subclass_id);
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace

Result<HWND> create_host_window(HWND parent, bool visible) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = host_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = host_class_name;
  // Registered by the first web view; a later one finds the class there.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return std::unexpected(windows_error("host window class"));
  }

  RECT client{};
  GetClientRect(parent, &client);
  DWORD style = WS_CHILD | WS_CLIPCHILDREN;
  if (visible) style |= WS_VISIBLE;
  HWND host = CreateWindowExW(0, host_class_name, nullptr, style, 0, 0, client.right - client.left,
                              client.bottom - client.top, parent, nullptr, instance, nullptr);
  if (!host) return std::unexpected(windows_error("host window"));
  if (!SetWindowPos(host, HWND_TOP, 0, 0, 0, 0,
                    SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS)) {
    Error error = windows_error("host window");
    DestroyWindow(host);
    return std::unexpected(std::move(error));
  }
  return host;
}

Result<void> subclass_host_window(HWND host) {
  if (!SetWindowSubclass(host, host_subclass_procedure, host_subclass_id, 0)) {
    return std::unexpected(creation_error("host window subclass"));
  }
  return {};
}

bool post_work(HWND host, std::function<void()> work) {
  auto boxed = std::make_unique<Work>(std::move(work));
  // The message carries a bare pointer. Until the post succeeds `boxed` still owns the work, so a
  // failed post frees it on return.
  if (!PostMessageW(host, deferred_work_message(), 0, reinterpret_cast<LPARAM>(boxed.get()))) return false;
  (void)boxed.release();  // the host's subclass owns it now
  return true;
}

void run_posted_work(HWND host) {
  if (host && IsWindow(host)) drain(host);
}

MainWindowSubclass::~MainWindowSubclass() { detach(); }

// Runs from WM_DESTROY and again from the destructor; `installed_` makes the second call harmless.
// With the controller gone, handle() skips its move and focus calls.
void MainWindowSubclass::detach() {
  controller_.reset();
  if (installed_) RemoveWindowSubclass(main_, procedure, main_subclass_id);
  installed_ = false;
}

Result<void> MainWindowSubclass::install() {
  // The subclass keeps `this` as a bare pointer, so the object must stay at its address until
  // detach() removes the procedure.
  if (!SetWindowSubclass(main_, procedure, main_subclass_id, reinterpret_cast<DWORD_PTR>(this))) {
    return std::unexpected(creation_error("main window subclass"));
  }
  installed_ = true;
  return {};
}

HRESULT MainWindowSubclass::fit(HWND main, HWND host, ICoreWebView2Controller* controller) {
  RECT client{};
  if (!GetClientRect(main, &client)) return S_OK;
  const LONG width = client.right - client.left;
  const LONG height = client.bottom - client.top;
  const HRESULT hr = controller ? controller->put_Bounds(RECT{0, 0, width, height}) : S_OK;
  SetWindowPos(host, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  return hr;
}

void MainWindowSubclass::handle(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_SIZE:
      // A minimized window keeps the web view's size as it was.
      // A failing resize leaves the web view at its last size; the window goes on.
      if (wparam != SIZE_MINIMIZED) (void)fit(main_, host_, controller_.get());
      break;
    case WM_MOVE:
    case WM_MOVING:
      // The runtime's popups (drop-down lists and the like) follow the window.
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      break;
    case WM_SETFOCUS:
    case WM_ENTERSIZEMOVE:
      if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      break;
    case WM_DESTROY:
      detach();
      if (on_destroy_) on_destroy_();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK MainWindowSubclass::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                               DWORD_PTR data) {
  // Failures in here reach nobody; every message goes on to its default
  // processing.
  if (auto* self = reinterpret_cast<MainWindowSubclass*>(data)) self->handle(message, wparam);
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace talvo::webview2
