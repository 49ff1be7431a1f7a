// The run loop of the Windows build: the main thread's message loop with a
// hidden message-only window that receives work posted from other threads.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/error.hpp"
#include "shell/run_loop.hpp"
#include "sys/win32/handles.hpp"

namespace talvo::shell::win32 {

class RunLoop final : public shell::RunLoop {
 public:
  // Where the loop takes its messages from: GetMessageW, or a stand-in in
  // tests.
  using GetMessageFunction = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);

  // Creates the hidden window on the calling thread, which becomes the
  // loop's thread.
  static Result<std::unique_ptr<RunLoop>> create(GetMessageFunction get_message = &GetMessageW);
  ~RunLoop() override;

  int run(RunLoopHandler& handler) override;
  void post(std::function<void()> work) override;
  void request_exit(int code) override;
  [[nodiscard]] bool on_main_thread() const noexcept override;

 private:
  RunLoop() = default;
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void run_posted_work();

  GetMessageFunction get_message_ = &GetMessageW;
  talvo::sys::win32::WindowHandle hidden_;
  DWORD thread_id_ = 0;
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
  std::optional<int> exit_code_;
};

}  // namespace talvo::shell::win32
