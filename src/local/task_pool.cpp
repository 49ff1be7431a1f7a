#include "local/task_pool.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <immintrin.h>
#define TALVO_SPIN_PAUSE() _mm_pause()
#else
#define TALVO_SPIN_PAUSE() std::this_thread::yield()
#endif

namespace talvo::local {
namespace {

constexpr std::size_t max_workers = 64;

// How long an idle worker looks for the next task before it sleeps. Tasks
// come in bursts (a page fetching from the local origin asks again as soon
// as an answer arrives), and waking a sleeping thread takes several times
// as long as answering a request; a few tens of microseconds of looking
// cost nothing noticeable when no task follows.
constexpr std::chrono::microseconds spin_time{50};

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
    queued_.store(queue_.size(), std::memory_order_release);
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
    if (queue_.empty() && !stopping_) {
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + spin_time;
      while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
        TALVO_SPIN_PAUSE();
      }
      lock.lock();
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    }
    --idle_;
    if (queue_.empty()) return;  // stopping, and nothing left to finish
    Task task = std::move(queue_.front());
    queue_.pop_front();
    queued_.store(queue_.size(), std::memory_order_relaxed);
    lock.unlock();
    task();
    task = nullptr;  // what the task holds goes before the next wait
    lock.lock();
  }
}

}  // namespace talvo::local
