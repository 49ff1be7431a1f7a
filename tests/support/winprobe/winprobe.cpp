// winprobe: finds a top-level window by its title and reports what a test
// needs to know about it, or sends it a message. Test-only; runs under Wine.
//
//   winprobe list TITLE                 one line per window: hwnd pid
//   winprobe info TITLE [HWND]          key=value lines (see print_info)
//   winprobe send TITLE ACTION [HWND]   ACTION: close | sysclose | altf4 | settingchange |
//                                       move | setfocus | entersizemove
//   winprobe metrics                    frame and work-area answers of the system
//
// Exit codes: 0 done, 2 usage, 3 no such window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Carries the wanted title into the EnumWindows callback and the matching handles back out.
struct Found {
  std::wstring title;
  std::vector<HWND> windows;
};

// The whole title must match, case included. The buffer holds 255 characters and the terminator,
// so a longer wanted title matches nothing. Returning TRUE keeps the enumeration going, so that
// several windows with one title are all found.
BOOL CALLBACK collect(HWND hwnd, LPARAM param) {
  auto& f = *reinterpret_cast<Found*>(param);
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  if (f.title == text) f.windows.push_back(hwnd);
  return TRUE;
}

// EnumWindows returns only after its last callback, so the address of the local stays valid for as
// long as collect uses it.
std::vector<HWND> find(const std::wstring& title) {
  Found f{title, {}};
  EnumWindows(collect, reinterpret_cast<LPARAM>(&f));
  return f.windows;
}

void rect(const char* key, const RECT& r) {
  std::printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right, r.bottom);
}

void print_metrics() {
  // Starting from an empty rectangle, the result is the frame itself: a border of 8 and a top edge
  // of 31 would print as -8,-31,8,8.
  RECT frame{0, 0, 0, 0};
  if (AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE)) rect("frame", frame);
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO mi{};
  // GetMonitorInfoW fails unless the size is filled in first.
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(primary, &mi)) {
    rect("work_area", mi.rcWork);
    rect("monitor", mi.rcMonitor);
  }
  HDC dc = GetDC(nullptr);
  std::printf("system_dpi=%d\n", GetDeviceCaps(dc, LOGPIXELSX));
  ReleaseDC(nullptr, dc);
  std::printf("size_frame=%d\npadded_border=%d\n", GetSystemMetrics(SM_CXSIZEFRAME), GetSystemMetrics(SM_CXPADDEDBORDER));
  std::printf("min_track=%d,%d\n", GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
}

// Some keys are printed only if their query succeeds or there is something to ask, such as a child
// window, so a reader of the output must allow for missing lines.
void print_info(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  std::printf("hwnd=0x%llx\npid=%lu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)), pid);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  rect("window_rect", wr);
  RECT cr{};
  GetClientRect(hwnd, &cr);
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  std::printf("client_size=%ld,%ld\n", cr.right, cr.bottom);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  std::printf("client_origin=%ld,%ld\n", origin.x, origin.y);
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
  std::printf("style=0x%08lx\nex_style=0x%08lx\n", style, ex);
  std::printf("class_style=0x%08lx\n", static_cast<unsigned long>(GetClassLongPtrW(hwnd, GCL_STYLE)));
  // Handle values differ from run to run, so only their presence is printed, as 0 or 1.
  std::printf("class_icon=%d\nclass_cursor=%d\nclass_background=%d\n", GetClassLongPtrW(hwnd, GCLP_HICON) != 0,
              GetClassLongPtrW(hwnd, GCLP_HCURSOR) != 0, GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND) != 0);
  std::printf("small_icon=%d\n", SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0) != 0);
  std::printf("big_icon=%d\n", SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0) != 0);
  if (HMENU menu = GetSystemMenu(hwnd, FALSE)) {
    // GetMenuState gives -1 when the menu has no close item, which is printed as not enabled.
    const UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    std::printf("close_enabled=%d\n", state != static_cast<UINT>(-1) && !(state & (MF_DISABLED | MF_GRAYED)));
  }
  std::printf("visible=%d\n", IsWindowVisible(hwnd) != 0);
  std::printf("foreground=%d\n", GetForegroundWindow() == hwnd);
  MINMAXINFO mmi{};
  // The system puts its defaults in before it sends this message itself, and a window may change
  // only some fields. Without the same seeding here, limits the window leaves alone would read as
  // zero.
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  DWORD_PTR ignored = 0;
  // If the window does not answer within 5000 ms, or hangs, both track lines are left out.
  if (SendMessageTimeoutW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), SMTO_ABORTIFHUNG, 5000, &ignored))
    std::printf("min_track=%ld,%ld\nmax_track=%ld,%ld\n", mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y,
                mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y);
  RECT adjusted{0, 0, 0, 0};
  if (AdjustWindowRectEx(&adjusted, style, FALSE, ex)) rect("own_frame", adjusted);
  // The frame at the window's own DPI, as the window computes its limits.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Both functions are looked up at run time, so the program still starts with a user32 that does
  // not export them.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto dpi_for_window =
      reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  auto adjust_for_dpi =
      reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
  // 96 is the DPI of 100 percent scaling.
  const UINT dpi = dpi_for_window ? dpi_for_window(hwnd) : 96;
  std::printf("window_dpi=%u\n", dpi);
  RECT at_dpi{0, 0, 0, 0};
  // Without the per-DPI function this repeats the calculation of own_frame, so both keys then show
  // the same numbers.
  if (adjust_for_dpi ? adjust_for_dpi(&at_dpi, style, FALSE, ex, dpi) : AdjustWindowRectEx(&at_dpi, style, FALSE, ex))
    rect("own_frame_dpi", at_dpi);
  // GW_CHILD gives the child at the top of the Z order; further children are not reported.
  if (HWND child = GetWindow(hwnd, GW_CHILD)) {
    RECT ch{};
    GetWindowRect(child, &ch);
    rect("child_rect", ch);
    std::printf("child_style=0x%08lx\n", static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)));
    std::printf("child_class_style=0x%08lx\n", static_cast<unsigned long>(GetClassLongPtrW(child, GCL_STYLE)));
  }
}

// For close, sysclose and altf4 true means only that the message was queued, so the window may
// react after the probe has exited. The other actions wait for the window to handle the message.
// An unknown action gives false.
bool send(HWND hwnd, const std::wstring& action) {
  if (action == L"close") return PostMessageW(hwnd, WM_CLOSE, 0, 0) != 0;
  if (action == L"sysclose") return PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0) != 0;
  if (action == L"altf4") {
    // What the keyboard produces for Alt+F4: a system key with the Alt
    // context bit; the default handling turns it into SC_CLOSE.
    return PostMessageW(hwnd, WM_SYSKEYDOWN, VK_F4, (1 << 29) | 1) != 0;
  }
  if (action == L"settingchange") {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(hwnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                               SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
  }
  if (action == L"move") {
    // Ten pixels to the right: WM_MOVE through the default handling.
    RECT r{};
    // SWP_NOSIZE makes the two zero sizes count for nothing. A window at 100,50 goes to 110,50
    // with its size, Z order and activation unchanged.
    return GetWindowRect(hwnd, &r) &&
           SetWindowPos(hwnd, nullptr, r.left + 10, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The messages themselves, as the system sends them to the window.
  DWORD_PTR ignored = 0;
  if (action == L"setfocus")
    return SendMessageTimeoutW(hwnd, WM_SETFOCUS, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
  if (action == L"entersizemove") {
    // The exit message follows only an answered enter message, and success needs both, so a
    // successful run does not leave the window in its sizing state.
    return SendMessageTimeoutW(hwnd, WM_ENTERSIZEMOVE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0 &&
           SendMessageTimeoutW(hwnd, WM_EXITSIZEMOVE, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Report physical pixels, whatever the system DPI.
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  // This has to come before the first window or metrics query, because the awareness of the
  // process decides which coordinates those return. Where the function does not exist, the step is
  // skipped.
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (auto set = reinterpret_cast<SetContextFn>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext"))))
      set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
  }
  if (argc < 2) return 2;
  const std::wstring command = argv[1];
  if (command == L"metrics") {
    print_metrics();
    return 0;
  }
  if (argc < 3) return 2;
  std::vector<HWND> windows = find(argv[2]);
  // An empty list is a valid answer with exit code 0, while info and send exit with 3 when nothing
  // matches.
  if (command == L"list") {
    for (HWND w : windows) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      std::printf("0x%llx %lu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)), pid);
    }
    return 0;
  }
  // The action of send takes position 3, which moves its optional handle to 4.
  const int hwnd_arg = command == L"send" ? 4 : 3;
  if (argc > hwnd_arg) {
    // Base 16 accepts the 0x prefix, so a handle printed by list or info can be passed back as it
    // is. Text that is not hexadecimal becomes 0 and matches no window.
    const auto wanted = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(argv[hwnd_arg], nullptr, 16)));
    std::vector<HWND> only;
    // The handle only narrows the title matches: one that belongs to a window with another title
    // ends in exit code 3.
    for (HWND w : windows)
      if (w == wanted) only.push_back(w);
    windows = only;
  }
  if (windows.empty()) return 3;
  if (command == L"info") {
    print_info(windows.front());
    return 0;
  }
  // Exit code 1 means that the action is unknown or its message was not delivered. A send without
  // an action falls through to the usage code.
  if (command == L"send" && argc > 3) return send(windows.front(), argv[3]) ? 0 : 1;
  return 2;
}
