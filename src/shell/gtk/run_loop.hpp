// The run loop of the Linux build: the GLib main loop of the main thread,
// with a queue of work that other threads post to it.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "shell/run_loop.hpp"

namespace talvo::shell::gtk {

class RunLoop final : public shell::RunLoop {
 public:
  // The loop of the default main context; the calling thread becomes the
  // loop's thread.
  RunLoop();
  ~RunLoop() override;
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  int run(RunLoopHandler& handler) override;
  void post(std::function<void()> work) override;
  void request_exit(int code) override;
  [[nodiscard]] bool on_main_thread() const noexcept override;

 private:
  static gboolean run_posted_work(gpointer self) noexcept;

  GMainLoop* loop_;
  std::thread::id thread_;
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;  // under mutex_
  guint work_source_ = 0;                   // under mutex_: the idle source that runs work_
  std::optional<int> exit_code_;            // under mutex_
};

}  // namespace talvo::shell::gtk
