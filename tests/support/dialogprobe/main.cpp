// dialogprobe TITLE [--wait SECONDS] [--press-enter | --minimize | --restore | --close | --setting-change]
//
// Waits for a visible top-level window titled TITLE, then writes one JSON
// object to standard output: {"title", "class", "client": [w, h],
// "children": [{"class", "text", "visible", "parent_is_window", "drop_target", "rect":
// [left, top, right, bottom] in the parent's client coordinates}...]}.
// Then, with --press-enter, posts Enter to the window's focused control as a
// key press would arrive; --minimize / --restore show the window so;
// --close posts WM_CLOSE; --setting-change sends WM_SETTINGCHANGE
// ("ImmersiveColorSet"), as a theme switch does. Exit code 0 when found, 2 when no such window
// appeared in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The length is passed explicitly, so no terminator is counted and embedded nulls survive. Empty
// text returns early because the conversion call rejects a length of zero.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string json_string(const std::wstring& text) {
  std::string out = "\"";
  for (const char c : utf8(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Asks by message because GetWindowTextW does not fetch the text of a control in another process.
// Each call returns only after the window's own thread has answered.
std::wstring text_of(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // The size given to WM_GETTEXT includes the null, but its result does not. The final resize
  // drops the spare character and follows what was really copied, should the text have become
  // shorter in between.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::string rect_of(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // The RECT is treated as two points, so one call turns both corners from screen coordinates into
  // the parent's client coordinates.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  std::string out = "[";
  for (const LONG v : {rect.left, rect.top, rect.right, rect.bottom}) {
    if (out.size() > 1) out += ',';
    out += std::to_string(v);
  }
  out += ']';
  return out;
}

std::wstring class_of(HWND window) {
  // Zeroed first, so a failed call yields an empty name.
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// Carries the title into the EnumWindows callback and the match out of it, through the single
// LPARAM.
struct Search {
  const wchar_t* title;
  HWND found;
};

HWND find_window(const wchar_t* title) {
  Search search{title, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        // Visibility is tested first, so hidden windows are not sent text messages. The title must
        // match exactly, including case.
        if (IsWindowVisible(window) && text_of(window) == s->title) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: dialogprobe TITLE [--wait SECONDS] [--press-enter]\n", stderr);
    return 1;
  }
  double wait_seconds = 30;
  std::wstring action;
  // The last action given wins. An unknown one matches no test at the end, so the window is
  // reported and left alone.
  for (int i = 2; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--wait" && i + 1 < argc) {
      wait_seconds = std::wcstod(argv[++i], nullptr);
    } else {
      action = arg;
    }
  }
  // A wait of 1.5 seconds becomes 1500 ms. The loop searches before it looks at the clock, so even
  // --wait 0 tries once.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait_seconds * 1000);
  HWND window = nullptr;
  while (!(window = find_window(argv[1])) && GetTickCount64() < deadline) Sleep(100);
  if (!window) return 2;

  std::vector<HWND> children;
  // The enumeration also reaches children of children, which is why each entry reports whether its
  // parent is the window itself.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  RECT client{};
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  GetClientRect(window, &client);
  std::string out = "{\"title\":";
  out += json_string(text_of(window));
  out += ",\"class\":";
  out += json_string(class_of(window));
  out += ",\"client\":[";
  out += std::to_string(client.right);
  out += ',';
  out += std::to_string(client.bottom);
  out += "],\"children\":[";
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (i) out += ',';
    out += "{\"class\":";
    out += json_string(class_of(children[i]));
    out += ",\"text\":";
    out += json_string(text_of(children[i]));
    out += ",\"visible\":";
    out += IsWindowVisible(children[i]) ? "true" : "false";
    out += ",\"parent_is_window\":";
    out += GetParent(children[i]) == window ? "true" : "false";
    // OLE keeps a registered drop target as this window property.
    out += ",\"drop_target\":";
    out += GetPropW(children[i], L"OleDropTargetInterface") ? "true" : "false";
    out += ",\"rect\":";
    out += rect_of(children[i]);
    out += '}';
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  // The report is flushed before the action runs, so it describes the window as it was before
  // being closed, minimized or otherwise changed.
  std::fflush(stdout);

  if (action == L"--minimize") ShowWindow(window, SW_MINIMIZE);
  if (action == L"--restore") ShowWindow(window, SW_RESTORE);
  if (action == L"--close") PostMessageW(window, WM_CLOSE, 0, 0);
  if (action == L"--setting-change") {
    DWORD_PTR result = 0;
    // Sent rather than posted, because the parameter points to a string that the system must copy
    // into the other process during the call. The timeout limits the wait for a busy window to ten
    // seconds.
    SendMessageTimeoutW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_NORMAL,
                        10000, &result);
  }
  if (action == L"--press-enter") {
    // Focus belongs to a thread's input state, so the window's own thread is asked; GetFocus would
    // see only this program's. With no focused control, the window itself receives the key.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    HWND target = GetGUIThreadInfo(thread, &info) && info.hwndFocus ? info.hwndFocus : window;
    // The low word is a repeat count of 1 and the next byte the scan code 0x1C. The key-up value
    // also sets the top two bits: the key was down and is being released.
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001));
  }
  return 0;
}
