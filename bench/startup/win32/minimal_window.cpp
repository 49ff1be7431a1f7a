// The start-up baseline: the least a windowed program does to show a window
// like the main window (same title and size), importing the same system
// DLLs as talvo-desktop.exe, so that a comparison leaves only what the
// program does beyond that.
#include <windows.h>
#include <bcrypt.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // One function of each DLL the program imports, referenced so that the
  // loader maps them all, as it does for the program.
  static void* const volatile imports[] = {
      reinterpret_cast<void*>(&RegCloseKey),         reinterpret_cast<void*>(&BCryptGenRandom),
      reinterpret_cast<void*>(&InitCommonControlsEx), reinterpret_cast<void*>(&DwmSetWindowAttribute),
      reinterpret_cast<void*>(&IdnToAscii),          reinterpret_cast<void*>(&CoTaskMemFree),
      reinterpret_cast<void*>(&DragAcceptFiles),     reinterpret_cast<void*>(&PathIsRelativeW),
      reinterpret_cast<void*>(&GetStockObject),
  };
  (void)imports[0];

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = L"TalvoStartupBaseline";
  if (!RegisterClassExW(&window_class)) return 1;
  HWND hwnd = CreateWindowExW(0, window_class.lpszClassName, L"TALVO Desktop", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 1140, 780, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
