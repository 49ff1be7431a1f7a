// The run loop contract: the native event loop of the main thread. One
// implementation per platform (shell/win32/ for Windows).
#pragma once

#include <functional>
#include <optional>

namespace talvo::shell {

// What the run loop reports to the application, on the main thread.
class RunLoopHandler {
 public:
  virtual ~RunLoopHandler() = default;
  // The first event, before the loop waits for any message.
  virtual void ready() = 0;
  // The final event, after the loop has been left.
  virtual void exit(int code) = 0;
};

class RunLoop {
 public:
  virtual ~RunLoop() = default;
  // Runs the loop on the calling thread (recorded as the main thread):
  // ready, then messages until a quit message or an exit request, then the
  // exit event. Returns the loop's exit code.
  virtual int run(RunLoopHandler& handler) = 0;
  // Queues work for the main thread; callable from any thread. The work runs
  // in message order.
  virtual void post(std::function<void()> work) = 0;
  // Asks the loop to end with `code` once no event is being handled.
  virtual void request_exit(int code) = 0;
  [[nodiscard]] virtual bool on_main_thread() const noexcept = 0;
};

}  // namespace talvo::shell
