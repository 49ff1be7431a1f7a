// A small pool of worker threads for background tasks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace talvo::local {

// Members that different threads write sit on different cache lines: the
// padding between them is wanted.
class TaskPool {  // NOLINT(clang-analyzer-optin.performance.Padding)
 public:
  // The pool's own environment variable for its worker count.
  static constexpr std::string_view threads_variable = "TALVO_POOL_THREADS";

  // A task whose captures fit here (a web view request with its responder
  // does) and move without throwing travels inside the pool's own ring of
  // cells: queuing it allocates nothing, and the queuing thread and the
  // worker share no lock, only the cell.
  static constexpr std::size_t inline_size = 224;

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

  // Queues `task`; it runs on some worker. Tasks start in the order they
  // were queued. A task must not throw.
  template <class F>
  void submit(F&& task) {
    using Callable = std::decay_t<F>;
    static_assert(std::is_invocable_v<Callable&>, "a task is called with no arguments");
    if constexpr (sizeof(Callable) <= inline_size && alignof(Callable) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<Callable>) {
      // Made before a place is taken (making it may allocate or throw), then
      // moved into the place, which nothing may leave half filled.
      Callable callable(std::forward<F>(task));
      Place place = take_place();
      ::new (static_cast<void*>(place.parcel->storage)) Callable(std::move(callable));
      place.parcel->run = &run_in_place<Callable>;
      queue(place);
    } else {
      auto callable = std::make_unique<Callable>(std::forward<F>(task));
      Place place = take_place();
      ::new (static_cast<void*>(place.parcel->storage)) Callable*(callable.release());
      place.parcel->run = &run_on_heap<Callable>;
      queue(place);
    }
  }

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
  // Runs the task held in `storage`, then destroys it.
  using Runner = void (*)(void* storage) noexcept;

  struct Parcel {
    Runner run = nullptr;
    Parcel* next = nullptr;  // in the spill list
    alignas(std::max_align_t) unsigned char storage[inline_size];
  };
  // One place of the ring (a bounded queue after Dmitry Vyukov's, with a
  // sequence number per cell): `sequence` is the cell's position plus one
  // once a task is in it, and the position one lap on once the task has run.
  struct alignas(64) Cell {
    std::atomic<std::size_t> sequence;
    Parcel parcel;
  };
  static constexpr std::size_t ring_size = 32;  // a power of two

  // Where a task goes: a claimed cell of the ring, or a parcel of the spill
  // list when the ring is full.
  struct Place {
    Parcel* parcel;
    Cell* cell;  // null for a spilled parcel
    std::size_t position;
  };

  template <class Callable>
  static void run_in_place(void* storage) noexcept {
    auto* callable = std::launder(static_cast<Callable*>(storage));
    (*callable)();
    callable->~Callable();
  }
  template <class Callable>
  static void run_on_heap(void* storage) noexcept {
    const std::unique_ptr<Callable> callable(*std::launder(static_cast<Callable**>(storage)));
    (*callable)();
  }

  Place take_place();
  void queue(const Place& place);
  void start_worker();
  [[nodiscard]] bool has_work() const;
  bool run_one();
  void work();

  std::size_t limit_;
  const std::unique_ptr<Cell[]> ring_;

  // Each group on a cache line of its own, so that the queuing thread and
  // a worker do not take turns owning a line that only one of them needs.
  // Written by the queuing threads only:
  alignas(64) std::atomic<std::size_t> enqueue_position_{0};
  std::atomic<std::size_t> submitted_{0};  // tasks queued, ring or spill
  // Written by the workers only:
  alignas(64) std::atomic<std::size_t> dequeue_position_{0};
  std::atomic<std::size_t> idle_{0};  // workers looking or waiting for a task
  // Written by a worker when a task has run (read by the queuing threads,
  // which start a worker when queued and running tasks outnumber them):
  alignas(64) std::atomic<std::size_t> finished_{0};
  // Written now and then: when a worker starts, sleeps or wakes, a task
  // spills, and at the end.
  alignas(64) std::atomic<std::size_t> started_{0};
  std::atomic<std::size_t> sleeping_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> spilled_{0};  // parcels in the spill list
  // Guards the spill list and the worker list; a sleeping worker waits
  // on wake_ with it.
  std::mutex mutex_;
  std::condition_variable wake_;
  Parcel* spill_first_ = nullptr;
  Parcel* spill_last_ = nullptr;
  std::vector<std::thread> workers_;
};

}  // namespace talvo::local
