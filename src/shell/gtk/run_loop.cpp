#include "shell/gtk/run_loop.hpp"

#include "shell/error_reports.hpp"

namespace talvo::shell::gtk {

RunLoop::RunLoop() : loop_(g_main_loop_new(nullptr, FALSE)), thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
  {
    std::scoped_lock lock(mutex_);
    if (work_source_ != 0) g_source_remove(work_source_);
    work_source_ = 0;
  }
  g_main_loop_unref(loop_);
}

gboolean RunLoop::run_posted_work(gpointer self) noexcept {
  auto* loop = static_cast<RunLoop*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::scoped_lock lock(loop->mutex_);
    batch.swap(loop->work_);
    loop->work_source_ = 0;
  }
  for (auto& work : batch) work();
  return G_SOURCE_REMOVE;
}

void RunLoop::post(std::function<void()> work) {
  std::scoped_lock lock(mutex_);
  work_.push_back(std::move(work));
  // One idle source carries the whole queue, so work runs in posting order.
  if (work_source_ == 0) work_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &RunLoop::run_posted_work, this, nullptr);
}

void RunLoop::request_exit(int code) {
  {
    std::scoped_lock lock(mutex_);
    exit_code_ = code;
  }
  g_main_loop_quit(loop_);
}

bool RunLoop::on_main_thread() const noexcept { return std::this_thread::get_id() == thread_; }

int RunLoop::run(RunLoopHandler& handler) {
  thread_ = std::this_thread::get_id();
  handler.ready();
  // A request made during the ready event came before the loop ran, and
  // quitting a loop that is not running yet has no effect.
  bool requested = false;
  {
    std::scoped_lock lock(mutex_);
    requested = exit_code_.has_value();
  }
  if (!requested) g_main_loop_run(loop_);
  int code = exit_success;
  {
    std::scoped_lock lock(mutex_);
    if (exit_code_) code = *exit_code_;
  }
  handler.exit(code);
  return code;
}

}  // namespace talvo::shell::gtk
