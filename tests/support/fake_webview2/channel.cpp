#include "channel.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace fakewv2 {
namespace {

// The mutex covers seq and log_file alone. The other fields are used without relying on it, so
// code that changes them belongs on the main thread.
struct Channel {
  bool loaded = false;
  std::filesystem::path folder;  // empty: no control folder
  json config = json::object();
  // Calls seen so far per failure point, counted by fail_point to serve "nth".
  std::map<std::string, int, std::less<>> calls;
  std::int64_t seq = 0;
  std::optional<std::int64_t> command;
  std::mutex log_mutex;
  std::FILE* log_file = nullptr;  // log.jsonl, under log_mutex; closed by the process's end
};

// A whole file, read with the system's calls: the C++ streams would set up
// their locale machinery on first use, time the program's start-up pays.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  // Sharing includes delete, so the test can rename or remove the file while it is open here.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  // A read error discards what was read, so callers do not parse half a file. An empty file is an
  // empty string, not nullopt.
  if (!ok) return std::nullopt;
  return text;
}

Channel& channel() {
  static Channel c;
  if (!c.loaded) {
    // Set before the reading, so a missing or malformed config.json is not tried again on later
    // calls.
    c.loaded = true;
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(L"TALVO_FAKE_WEBVIEW2", buffer, 1024);
    // Zero means the variable is unset or empty. A value that does not fit returns the size
    // needed, at least 1024, and then counts as no folder.
    if (n > 0 && n < 1024) {
      c.folder = std::filesystem::path(std::wstring(buffer, n));
      if (const auto text = read_file(c.folder / "config.json")) {
        // With exceptions off, malformed text gives a discarded value that is not an object, and
        // the empty defaults stay.
        json parsed = json::parse(*text, nullptr, false);
        if (parsed.is_object()) c.config = std::move(parsed);
      }
    }
  }
  return c;
}

std::optional<HRESULT> parse_hresult(const json& value) {
  if (value.is_number_integer()) {
    // Going through 32 unsigned bits accepts both spellings of a code: 2147500037 and -2147467259
    // each become 0x80004005.
    return static_cast<HRESULT>(static_cast<std::uint32_t>(value.get<std::int64_t>()));
  }
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  static const std::map<std::string, HRESULT, std::less<>> names = {
      {"E_FAIL", E_FAIL},
      {"E_NOINTERFACE", E_NOINTERFACE},
      {"E_INVALIDARG", E_INVALIDARG},
      {"E_ACCESSDENIED", E_ACCESSDENIED},
      {"E_OUTOFMEMORY", E_OUTOFMEMORY},
      {"E_ABORT", E_ABORT},
      {"E_NOTIMPL", E_NOTIMPL},
      {"E_UNEXPECTED", E_UNEXPECTED},
      {"ERROR_FILE_NOT_FOUND", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
  };
  if (auto it = names.find(text); it != names.end()) return it->second;
  std::string_view digits = text;
  int base = 10;
  // from_chars does not accept the prefix itself, so it is cut off and only selects base 16.
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint32_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  // The whole text must be digits that fit 32 bits: "12x", a bare "0x" and nine significant hex
  // digits all give nullopt.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<HRESULT>(number);
}

// ---- the hidden window ----

constexpr UINT task_message = WM_APP + 0x51;
constexpr UINT_PTR poll_timer = 1;

// Has no lock: tasks and timers are meant to be added and run on the window's thread.
struct Queue {
  HWND window = nullptr;
  std::deque<std::function<void()>> tasks;
  std::map<UINT_PTR, std::function<void()>> delayed;  // by timer id
  // Starts above poll_timer, so a delayed task cannot take over the polling timer's id.
  UINT_PTR next_timer = poll_timer + 1;
  std::function<void(std::int64_t, const json&)> runner;
};

Queue& queue() {
  static Queue q;
  return q;
}

// Runs the command files cmd-N.json present, in order of N. The test writes
// each under another name and renames it, so a file seen here is complete.
void poll_commands() {
  Channel& c = channel();
  Queue& q = queue();
  // A handler may pump messages (a nested loop): commands never nest.
  static bool polling = false;
  // Until a runner is set, command files simply stay in the folder for a later poll.
  if (c.folder.empty() || !q.runner || polling) return;
  polling = true;
  std::vector<std::pair<std::int64_t, std::filesystem::path>> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(c.folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("cmd-") || !name.ends_with(".json")) continue;
    // The 9 is "cmd-" plus ".json": cmd-0012.json has 13 characters, leaving the 4 digits "0012",
    // thus id 12.
    const std::string_view digits = std::string_view(name).substr(4, name.size() - 9);
    std::int64_t id = 0;
    auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (failed == std::errc() && end == digits.data() + digits.size()) found.emplace_back(id, entry.path());
  }
  // Directory order is not guaranteed. Sorting by the parsed number puts 9 before 10 even when
  // names are not zero-padded.
  std::sort(found.begin(), found.end());
  for (const auto& [id, path] : found) {
    const auto text = read_file(path);
    // A file that cannot be opened or read is left in place and tried again at the next poll.
    if (!text) continue;
    std::error_code ignored;
    // Removed before it runs, so a later poll does not repeat the command.
    std::filesystem::remove(path, ignored);
    json command = json::parse(*text, nullptr, false);
    // Lasts to the end of this loop pass, so command_done carries the id too.
    CommandScope scope(id);
    if (!command.is_object()) {
      log_event("command_rejected", {{"reason", "not a JSON object"}});
    } else {
      q.runner(id, command);
    }
    // Logged for rejected commands as well, so a test can wait for it in either case. The object
    // check comes first because value() throws on other JSON types.
    log_event("command_done", {{"command", command.is_object() ? command.value("command", json(nullptr)) : json(nullptr)}});
  }
  polling = false;
}

LRESULT CALLBACK queue_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Queue& q = queue();
  if (message == task_message) {
    if (!q.tasks.empty()) {
      // Taken off the queue before it runs, because a task may post more work or pump messages and
      // so re-enter this procedure. Each message runs at most one task.
      std::function<void()> task = std::move(q.tasks.front());
      q.tasks.pop_front();
      task();
    }
    return 0;
  }
  if (message == WM_TIMER && wparam == poll_timer) {
    poll_commands();
    return 0;
  }
  if (message == WM_TIMER) {
    // Windows timers repeat. Stopping this one before the task makes it fire once, even if the
    // task pumps messages.
    KillTimer(window, wparam);
    if (auto it = q.delayed.find(wparam); it != q.delayed.end()) {
      std::function<void()> task = std::move(it->second);
      q.delayed.erase(it);
      task();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE g_instance = nullptr;

}  // namespace

// The first call measures, the second converts. A failed measurement yields an empty string.
std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

json text_or_null(const wchar_t* text) { return text ? json(utf8(text)) : json(nullptr); }

std::string hresult_text(HRESULT hr) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(hr));
  return buffer;
}

bool omitted(std::string_view interface_name) {
  // value() returns a copy, which the const reference keeps alive to the end of the function; the
  // other settings below are read the same way.
  const json& omit = channel().config.value("omit", json::array());
  if (!omit.is_array()) return false;
  return std::any_of(omit.begin(), omit.end(),
                     [&](const json& item) { return item.is_string() && item.get<std::string>() == interface_name; });
}

HRESULT fail_point(std::string_view point) {
  check_thread("method", point);
  check_not_abandoned(point);
  Channel& c = channel();
  const int call = ++c.calls[std::string(point)];
  const json& fail = c.config.value("fail", json::object());
  if (!fail.is_object()) return S_OK;
  auto it = fail.find(std::string(point));
  if (it == fail.end()) return S_OK;
  std::optional<HRESULT> hr;
  if (it->is_object()) {
    if (it->contains("nth") && it->at("nth") != json(call)) return S_OK;
    hr = parse_hresult(it->value("hresult", json("E_FAIL")));
  } else {
    hr = parse_hresult(*it);
  }
  if (!hr || SUCCEEDED(*hr)) return S_OK;
  log_event("injected_failure", {{"point", point}, {"call", call}, {"hresult", hresult_text(*hr)}});
  return *hr;
}

namespace {
bool g_completion_held = false;
}

bool hold_completion(std::string_view point) {
  const json& never = channel().config.value("never_complete", json::array());
  if (!never.is_array() || std::none_of(never.begin(), never.end(), [&](const json& p) {
        return p.is_string() && p.get<std::string>() == point;
      })) {
    return false;
  }
  log_event("completion_held", {{"point", point}});
  g_completion_held = true;
  return true;
}

void check_not_abandoned(std::string_view what) {
  if (g_completion_held) strict_violation("abandoned", what);
}

std::optional<std::wstring> probe_version() {
  const json& config = channel().config;
  // A missing key gives the built-in version, whereas a key that is not a string, such as null,
  // means no runtime.
  if (!config.contains("version")) return L"143.0.3650.58";
  const json& version = config.at("version");
  if (!version.is_string() || version.get<std::string>() == "no runtime") return std::nullopt;
  return wide(version.get<std::string>());
}

std::uint32_t completion_delay(std::string_view point) {
  const json& delays = channel().config.value("delay_ms", json::object());
  if (!delays.is_object()) return 0;
  auto it = delays.find(std::string(point));
  // The JSON parser stores non-negative integers as unsigned, so negative, fractional and text
  // values fall back to 0.
  if (it == delays.end() || !it->is_number_unsigned()) return 0;
  return it->get<std::uint32_t>();
}

bool navigate_raises_events() {
  const json& value = channel().config.value("navigate_raises_events", json(true));
  return !value.is_boolean() || value.get<bool>();
}

std::optional<int> navigation_failure(std::wstring_view uri) {
  const json& failures = channel().config.value("failing_navigations", json::object());
  if (!failures.is_object()) return std::nullopt;
  // The address must equal the key exactly; no form of it is normalized.
  auto it = failures.find(utf8(uri));
  if (it == failures.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

void set_failing_navigations(const json& failures) { channel().config["failing_navigations"] = failures; }

namespace {

// Zero until an environment is created. Atomic because check_thread reads it from whichever thread
// calls.
std::atomic<DWORD> g_environment_thread{0};

// Makes no thread check itself, so strict_violation can log through it without check_thread
// calling itself again.
void write_line(std::string_view event, json fields) {
  Channel& c = channel();
  if (c.folder.empty()) return;
  // Numbering and writing share one lock, so the order of lines matches seq and lines from two
  // threads do not mix.
  std::lock_guard lock(c.log_mutex);
  json line = json::object();
  line["seq"] = ++c.seq;
  line["event"] = event;
  // A "cmd" supplied by the caller takes precedence over the running command's id.
  if (c.command && !fields.contains("cmd")) line["cmd"] = *c.command;
  if (fields.is_object()) {
    for (auto& [key, value] : fields.items()) line[key] = value;
  }
  // Invalid UTF-8 is replaced, where the default handler would throw.
  const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
  // Opened once and flushed after every line, so that a crash of the
  // program loses nothing and logging costs the program little time.
  if (!c.log_file) c.log_file = _wfopen((c.folder / "log.jsonl").c_str(), L"ab");
  if (!c.log_file) return;
  std::fwrite(text.data(), 1, text.size(), c.log_file);
  std::fflush(c.log_file);
}

}  // namespace

void set_environment_thread() {
  DWORD none = 0;
  // Only the first caller is recorded; later calls change nothing.
  g_environment_thread.compare_exchange_strong(none, GetCurrentThreadId());
}

void strict_violation(std::string_view kind, std::string_view what, json fields) {
  fields["kind"] = kind;
  fields["what"] = what;
  fields["thread"] = GetCurrentThreadId();
  fields["environment_thread"] = g_environment_thread.load();
  write_line("strict_violation", std::move(fields));
}

void check_thread(std::string_view object, std::string_view method) {
  const DWORD expected = g_environment_thread.load();
  // Nothing is checked before an environment thread has been recorded.
  if (expected == 0 || expected == GetCurrentThreadId()) return;
  std::string what(object);
  what += "::";
  what += method;
  strict_violation("thread", what);
}

void log_event(std::string_view event, json fields) {
  // Nearly every method logs what it was asked: the thread check rides along.
  check_thread("log", event);
  write_line(event, std::move(fields));
}

std::optional<std::int64_t> current_command() { return channel().command; }

// Keeps the previous id for the destructor to restore, so scopes can nest. Passing nullopt clears
// the id for the scope's duration.
CommandScope::CommandScope(std::optional<std::int64_t> id) : saved_(channel().command) { channel().command = id; }
CommandScope::~CommandScope() { channel().command = saved_; }

void start_main_thread_queue() {
  Queue& q = queue();
  if (q.window) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = queue_proc;
  wc.hInstance = module_instance();
  wc.lpszClassName = L"FakeWebView2Queue";
  RegisterClassExW(&wc);
  // A message-only window is never visible and is not found by EnumWindows.
  q.window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  // Without a folder there are no commands to look for, so no timer runs.
  if (q.window && !channel().folder.empty()) SetTimer(q.window, poll_timer, 50, nullptr);
}

void post_task(std::function<void()> task) {
  Queue& q = queue();
  // Queued before the message is posted, so the handler finds it. If posting fails, the task just
  // added is the one at the back, which is what the fallback takes.
  q.tasks.push_back(std::move(task));
  if (!q.window || !PostMessageW(q.window, task_message, 0, 0)) {
    // No queue to post to: run it now rather than lose it.
    std::function<void()> now = std::move(q.tasks.back());
    q.tasks.pop_back();
    now();
  }
}

void post_task_after(std::uint32_t delay_ms, std::function<void()> task) {
  Queue& q = queue();
  // Without a window no timer can be attached, and post_task then runs the task immediately,
  // whatever the delay.
  if (delay_ms == 0 || !q.window) return post_task(std::move(task));
  const UINT_PTR id = q.next_timer++;
  q.delayed.emplace(id, std::move(task));
  // If no timer can be had, the delay is given up but the task still goes through the queue.
  if (!SetTimer(q.window, id, delay_ms, nullptr)) {
    std::function<void()> now = std::move(q.delayed[id]);
    q.delayed.erase(id);
    post_task(std::move(now));
  }
}

// Can be called before the window exists, since queue() creates its state on first use;
// commands.cpp relies on this while the DLL loads.
void set_command_runner(std::function<void(std::int64_t, const json&)> runner) { queue().runner = std::move(runner); }

HINSTANCE module_instance() { return g_instance; }
void set_module_instance(HINSTANCE instance) { g_instance = instance; }

}  // namespace fakewv2
