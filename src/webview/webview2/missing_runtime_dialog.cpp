#include "webview/webview2/missing_runtime_dialog.hpp"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "sys/win32/dll.hpp"

namespace talvo::webview2 {
namespace {

#define TALVO_DOWNLOAD_PAGE L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
constexpr wchar_t content[] =
    L"Could not find the WebView2 Runtime.\n"
    L"\n"
    L"Make sure it is installed or download it from <A href=\"" TALVO_DOWNLOAD_PAGE L"\">" TALVO_DOWNLOAD_PAGE
    L"</A>\n"
    L"\n"
    L"You may have it installed on another user account, but it is not available for this one.\n";
#undef TALVO_DOWNLOAD_PAGE

// A clicked link opens in the user's default browser; the dialog stays.
HRESULT CALLBACK on_dialog_notification(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // ShellExecuteW may hand the address to a shell extension, which needs
    // COM on this thread; the dialog can come up before anything else
    // initialised it. Balanced here whatever the earlier state was.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(lparam), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
  }
  return S_OK;
}

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

}  // namespace

void show_missing_runtime_dialog() {
  // TaskDialogIndirect lives only in version 6 of the common controls;
  // looking it up keeps the program starting where that version is not
  // activated.
  const auto task_dialog = sys::win32::system_function<TaskDialogIndirectFn>(L"comctl32.dll", "TaskDialogIndirect");
  if (!task_dialog) return;
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  config.hwndParent = nullptr;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content;
  config.pfCallback = on_dialog_notification;
  int button = 0;
  // The dialog's own failure changes nothing: the creation fails anyway.
  (void)task_dialog(&config, &button, nullptr, nullptr);
}

}  // namespace talvo::webview2
