// A small pool of worker threads for background tasks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace talvo::local {

class TaskPool {
 public:
  using Task = std::function<void()>;

  // The pool's own environment variable for its worker count.
  static constexpr std::string_view threads_variable = "TALVO_POOL_THREADS";

  // Up to `workers` threads; by default the count from TALVO_POOL_THREADS,
  // else min(4, hardware threads), at least 1. No thread starts here: a
  // worker starts when a task finds none idle, so a pool that serves one
  // request at a time never runs more than one thread, and a program that
  // never asks runs none.
  explicit TaskPool(std::optional<std::size_t> workers = std::nullopt);
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  // Finishes every queued task, then joins the workers.
  ~TaskPool();

  // Queues `task`; it runs on some worker. A task must not throw.
  void submit(Task task);

  // The most workers the pool will run.
  [[nodiscard]] std::size_t worker_count() const noexcept { return limit_; }
  // The workers started so far.
  [[nodiscard]] std::size_t started_workers();
  // The started workers that wait for a task.
  [[nodiscard]] std::size_t idle_workers();

  // The worker count for a value of TALVO_POOL_THREADS (nullptr when
  // unset): a positive decimal number up to 64, else the default.
  static std::size_t worker_count_for(const char* variable, unsigned hardware_threads);

 private:
  void work();

  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  // Tasks published to workers that look without the lock: raised by submit
  // once it has released the lock, lowered by the worker that takes one, so
  // it may be a moment behind queue_ (or below zero) but never misses a task.
  std::atomic<std::ptrdiff_t> queued_{0};
  std::atomic<std::size_t> idle_{0};  // workers looking or waiting for a task
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace talvo::local
