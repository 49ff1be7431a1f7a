#include "local/task_pool.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace talvo::local {
namespace {

constexpr std::size_t max_workers = 64;

}  // namespace

std::size_t TaskPool::worker_count_for(const char* variable, unsigned hardware_threads) {
  if (variable != nullptr) {
    const char* end = variable + std::strlen(variable);
    std::size_t count = 0;
    const auto [ptr, ec] = std::from_chars(variable, end, count);
    if (ec == std::errc{} && ptr == end && count >= 1 && count <= max_workers) return count;
  }
  return std::clamp<std::size_t>(hardware_threads, 1, 4);
}

TaskPool::TaskPool(std::optional<std::size_t> workers)
    : limit_(workers ? std::clamp<std::size_t>(*workers, 1, max_workers)
                     : worker_count_for(std::getenv(std::string(threads_variable).c_str()),
                                        std::thread::hardware_concurrency())) {}

TaskPool::~TaskPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // No worker starts once stopping_ is set, so the list is final here.
  for (auto& worker : workers_) worker.join();
}

std::size_t TaskPool::started_workers() {
  const std::lock_guard lock(mutex_);
  return workers_.size();
}

std::size_t TaskPool::idle_workers() {
  const std::lock_guard lock(mutex_);
  return idle_;
}

void TaskPool::submit(Task task) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Every queued task beyond the idle workers would wait: start one more
    // worker while the limit allows.
    if (queue_.size() > idle_ && workers_.size() < limit_) {
      workers_.emplace_back([this] { work(); });
      return;  // the new worker takes a task without being woken
    }
  }
  wake_.notify_one();
}

void TaskPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) return;  // stopping, and nothing left to finish
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // what the task holds goes before the next wait
    lock.lock();
  }
}

}  // namespace talvo::local
