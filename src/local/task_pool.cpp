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

std::size_t TaskPool::idle_workers() { return idle_.load(std::memory_order_acquire); }

void TaskPool::submit(Task task) {
  bool started = false;
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // Every queued task beyond the idle workers would wait: start one more
    // worker while the limit allows; it takes a task without being woken.
    if (queue_.size() > idle_.load(std::memory_order_acquire) && workers_.size() < limit_) {
      workers_.emplace_back([this] { work(); });
      started = true;
    }
  }
  // Published only now, with the lock free: a looking worker that sees the
  // task takes the lock at once instead of sleeping on it until this
  // thread lets go.
  queued_.fetch_add(1, std::memory_order_release);
  if (!started) wake_.notify_one();
}

void TaskPool::work() {
  for (;;) {
    idle_.fetch_add(1, std::memory_order_release);
    // The clock is read once in a while only: reading it costs more than a
    // look at the count, and would delay noticing a task.
    const auto until = std::chrono::steady_clock::now() + spin_time;
    for (unsigned looks = 1; queued_.load(std::memory_order_acquire) <= 0; ++looks) {
      if (looks % 16 == 0 && std::chrono::steady_clock::now() >= until) break;
      TALVO_SPIN_PAUSE();
    }
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    idle_.fetch_sub(1, std::memory_order_release);
    if (queue_.empty()) return;  // stopping, and nothing left to finish
    Task task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    queued_.fetch_sub(1, std::memory_order_relaxed);
    task();
    task = nullptr;  // what the task holds goes before the next wait
  }
}

}  // namespace talvo::local
