#include "shell/win32/run_loop.hpp"

#include "shell/error_reports.hpp"
#include "shell/process.hpp"
#include "sys/win32/text.hpp"

namespace talvo::shell::win32 {
namespace {

constexpr wchar_t class_name[] = L"TalvoRunLoop";
// Work is waiting in the queue.
constexpr UINT wm_run_work = WM_APP + 1;
// Wakes the loop so that it sees an exit request.
constexpr UINT wm_wake = WM_APP + 2;

}  // namespace

Result<std::unique_ptr<RunLoop>> RunLoop::create(GetMessageFunction get_message) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &RunLoop::window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return std::unexpected(runtime_error("failed to register the run loop's window class",
                                         static_cast<long>(GetLastError())));

  std::unique_ptr<RunLoop> loop(new RunLoop());
  loop->thread_id_ = GetCurrentThreadId();
  loop->get_message_ = get_message;
  HWND hwnd = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
  if (!hwnd)
    return std::unexpected(runtime_error("failed to create the run loop's window", static_cast<long>(GetLastError())));
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(loop.get()));
  loop->hidden_.reset(hwnd);
  return loop;
}

RunLoop::~RunLoop() {
  if (hidden_) SetWindowLongPtrW(hidden_.get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK RunLoop::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<RunLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == wm_run_work) {
    self->run_posted_work();
    return 0;
  }
  if (msg == wm_wake) return 0;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RunLoop::run_posted_work() {
  std::deque<std::function<void()>> batch;
  {
    std::scoped_lock lock(mutex_);
    batch.swap(work_);
  }
  for (auto& work : batch) work();
}

void RunLoop::post(std::function<void()> work) {
  {
    std::scoped_lock lock(mutex_);
    work_.push_back(std::move(work));
  }
  PostMessageW(hidden_.get(), wm_run_work, 0, 0);
}

void RunLoop::request_exit(int code) {
  exit_code_ = code;
  PostMessageW(hidden_.get(), wm_wake, 0, 0);
}

bool RunLoop::on_main_thread() const noexcept { return GetCurrentThreadId() == thread_id_; }

int RunLoop::run(RunLoopHandler& handler) {
  thread_id_ = GetCurrentThreadId();
  handler.ready();

  int code = exit_success;
  while (!exit_code_) {
    MSG msg{};
    const BOOL got = get_message_(&msg, nullptr, 0, 0);
    if (got == 0) break;  // the quit message: exit code 0
    // The queue itself failed: the loop cannot go on, and ending it as if
    // the last window had closed would report success.
    if (got == -1) fatal("the run loop cannot read its messages: " + sys::win32::system_sentence(GetLastError()));
    // The accelerator pre-filter: the application has no menu, so no
    // accelerator table consumes the message.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (exit_code_) code = *exit_code_;
  handler.exit(code);
  return code;
}

}  // namespace talvo::shell::win32
