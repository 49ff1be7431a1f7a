// The start-up baseline: the least a windowed program does to show a window
// like the main window (same title and size), importing the same system
// DLLs as talvo-desktop.exe, so that a comparison leaves only what the
// program does beyond that.
//
// Before its window it starts one thread with an 8 MiB stack reservation
// and waits for it to end, as the program does: the program must build its
// context on a thread of its own before it creates its window, so a
// baseline without that thread would count Wine's cost of starting a
// second thread against the program, not anything the program could avoid.
#include <windows.h>
#include <bcrypt.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <process.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cstdint>

namespace {

constexpr unsigned thread_stack_reservation = 8u * 1024u * 1024u;

// The thread does nothing: what is measured is starting and joining it.
unsigned __stdcall empty_thread(void*) { return 0; }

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

  // Started with the C runtime's thread start and the same flags as the
  // program's context thread.
  const std::uintptr_t thread = _beginthreadex(nullptr, thread_stack_reservation, empty_thread, nullptr,
                                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) return 1;
  WaitForSingleObject(reinterpret_cast<HANDLE>(thread), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(thread));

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
