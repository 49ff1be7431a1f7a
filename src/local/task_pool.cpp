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

TaskPool::TaskPool(std::optional<std::size_t> workers) {
  const std::size_t count =
      workers ? std::clamp<std::size_t>(*workers, 1, max_workers)
              : worker_count_for(std::getenv(std::string(threads_variable).c_str()), std::thread::hardware_concurrency());
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskPool::submit(Task task) {
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to finish
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace talvo::local
