// The stand-in runtime's control channel. A test names a folder in the
// environment variable TALVO_FAKE_WEBVIEW2; the stand-in then
//  - reads FOLDER/config.json once (interfaces to leave out, failures to
//    inject, the version string of the probe),
//  - appends one JSON object per line to FOLDER/log.jsonl for every action it
//    observes, flushed at once,
//  - runs the commands FOLDER/cmd-NNNN.json that the test drops there, on the
//    thread that created the environment (the program's main thread).
// Without the variable nothing is read or written and the defaults apply.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fakewv2 {

using nlohmann::json;

// ---- text ----
std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
// A borrowed LPCWSTR as JSON: null for a null pointer.
json text_or_null(const wchar_t* text);
std::string hresult_text(HRESULT hr);  // "0x80004005"

// ---- configuration ----
// True when config.json lists `interface_name` under "omit".
bool omitted(std::string_view interface_name);
// The HRESULT to fail the call named `point` with, or S_OK. Config:
// "fail": { point: HRESULT | {"hresult": HRESULT, "nth": n} } where HRESULT is
// a number, "0x8007...", or a name such as "E_FAIL"; nth counts calls of the
// point from 1 and fails only that one. An injected failure is logged.
HRESULT fail_point(std::string_view point);
// The version string the probe answers; nullopt = no runtime installed.
std::optional<std::wstring> probe_version();
// config["delay_ms"][point]: how long the completion named `point` (such as
// "controller_completion") waits before it runs; 0 when none is given.
std::uint32_t completion_delay(std::string_view point);
// config["never_complete"]: completion points (environment_completion,
// controller_completion, script_completion) that never run, as with a
// runtime that hangs. True when `point` is one: the caller keeps the
// program's handler for good (it is never released), and the stand-in logs
// {"event": "completion_held", "point": ...}. From then on the program is
// waiting for that completion or has given the creation up; either way it
// has no business calling the runtime, so every call but QueryInterface,
// AddRef and Release is a strict violation of kind "abandoned".
bool hold_completion(std::string_view point);
// Logs that violation for a call named `what` once a completion is held.
void check_not_abandoned(std::string_view what);
// config["navigate_raises_events"], default true: Navigate runs the
// NavigationStarting / ContentLoading / NavigationCompleted sequence.
bool navigate_raises_events();
// config["failing_navigations"]: {uri: web error status}. A navigation to
// such an address passes NavigationStarting and then completes with
// IsSuccess false and that status, as when the network fails. The command
// "failing_navigations" replaces the map while the program runs (main
// thread only).
std::optional<int> navigation_failure(std::wstring_view uri);
void set_failing_navigations(const json& failures);

// ---- log ----
// Appends {"seq": n, "event": event, ...fields} (plus "cmd" while a command
// runs) to log.jsonl.
void log_event(std::string_view event, json fields = json::object());
// The id of the command being executed, if any (deferrals remember it).
std::optional<std::int64_t> current_command();
class CommandScope {
 public:
  explicit CommandScope(std::optional<std::int64_t> id);
  ~CommandScope();
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  std::optional<std::int64_t> saved_;
};

// ---- strictness ----
// Every call into the stand-in's objects (methods, AddRef, Release) must come
// from the thread that created the environment, as the real runtime
// requires; a call from another thread, or on a controller after its Close
// or after its parent window is gone, is logged as
// {"event": "strict_violation", "kind": ..., "what": ...}, which fails the
// test (tests/wine/harness.py reads every log at the end).
void set_environment_thread();
// Logs a "thread" violation when the calling thread is not that thread.
void check_thread(std::string_view object, std::string_view method);
void strict_violation(std::string_view kind, std::string_view what, json fields = json::object());

// ---- main thread ----
// Creates (once, on the calling thread) the hidden window that carries
// asynchronous completions and polls for commands.
void start_main_thread_queue();
// Runs `task` later on that thread, through its message queue.
void post_task(std::function<void()> task);
// The same after `delay_ms` milliseconds (a timer of that window).
void post_task_after(std::uint32_t delay_ms, std::function<void()> task);
// Set by the command module: runs one command object.
void set_command_runner(std::function<void(std::int64_t id, const json& command)> runner);

HINSTANCE module_instance();
void set_module_instance(HINSTANCE instance);

}  // namespace fakewv2
