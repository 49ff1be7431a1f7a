#include "local/task_pool.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <immintrin.h>
#define TALVO_SPIN_PAUSE() _mm_pause()
#else
#define TALVO_SPIN_PAUSE() std::this_thread::yield()
#endif

#if defined(__GNUC__) || defined(__clang__)
#define TALVO_PREFETCH(address) __builtin_prefetch(address)
#else
#define TALVO_PREFETCH(address) static_cast<void>(address)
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
                                        std::thread::hardware_concurrency())),
      ring_(new Cell[ring_size]) {
  for (std::size_t i = 0; i < ring_size; ++i) ring_[i].sequence.store(i, std::memory_order_relaxed);
}

TaskPool::~TaskPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_.store(true, std::memory_order_seq_cst);
  }
  wake_.notify_all();
  // No worker starts once stopping_ is set, so the list is final here; a
  // worker leaves only when it finds nothing left to run.
  for (auto& worker : workers_) worker.join();
}

std::size_t TaskPool::started_workers() { return started_.load(std::memory_order_acquire); }

std::size_t TaskPool::idle_workers() { return idle_.load(std::memory_order_acquire); }

TaskPool::Place TaskPool::take_place() {
  // Once a task has spilled, later ones follow it until the list is empty,
  // so that none overtakes it through the ring.
  if (spilled_.load(std::memory_order_acquire) == 0) {
    std::size_t position = enqueue_position_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = ring_[position % ring_size];
      const auto lag = static_cast<std::ptrdiff_t>(cell.sequence.load(std::memory_order_acquire) - position);
      if (lag == 0) {
        if (enqueue_position_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          return {&cell.parcel, &cell, position};
        }
      } else if (lag < 0) {
        break;  // the cell's last task has not finished: the ring is full
      } else {
        position = enqueue_position_.load(std::memory_order_relaxed);
      }
    }
  }
  return {new Parcel, nullptr, 0};
}

void TaskPool::queue(const Place& place) {
  const std::size_t submitted = submitted_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (place.cell != nullptr) {
    // Sequentially consistent with the look at sleeping_ below: see there.
    place.cell->sequence.store(place.position + 1, std::memory_order_seq_cst);
  } else {
    const std::lock_guard lock(mutex_);
    (spill_last_ != nullptr ? spill_last_->next : spill_first_) = place.parcel;
    spill_last_ = place.parcel;
    spilled_.fetch_add(1, std::memory_order_release);
  }
  // Every queued task beyond the idle workers would wait: start one more
  // worker while the limit allows; it takes a task without being woken.
  const std::size_t started = started_.load(std::memory_order_acquire);
  if (started < limit_ && submitted > finished_.load(std::memory_order_acquire) + started) {
    start_worker();
  }
  // Either this thread sees a worker that has gone to sleep, or that
  // worker sees the task before it sleeps: the task's publication and this
  // look, and the sleeper's count and its look at the ring, are all
  // sequentially consistent (operations rather than fences, which the
  // thread sanitizer cannot follow). A spilled task is published under
  // the lock that the sleeper holds while it looks.
  if (sleeping_.load(std::memory_order_seq_cst) > 0) {
    // A sleeper holds the lock from its last look until it waits: taking
    // the lock here makes sure it is waiting, or has seen the task.
    { const std::lock_guard lock(mutex_); }
    wake_.notify_one();
  }
}

void TaskPool::start_worker() {
  const std::lock_guard lock(mutex_);
  if (stopping_.load(std::memory_order_relaxed) || workers_.size() >= limit_) return;
  idle_.fetch_add(1, std::memory_order_relaxed);
  workers_.emplace_back([this] { work(); });
  started_.store(workers_.size(), std::memory_order_release);
}

bool TaskPool::has_work() const {
  const std::size_t position = dequeue_position_.load(std::memory_order_seq_cst);
  return ring_[position % ring_size].sequence.load(std::memory_order_seq_cst) == position + 1 ||
         spilled_.load(std::memory_order_seq_cst) > 0;
}

bool TaskPool::run_one() {
  Parcel* parcel = nullptr;
  Cell* cell = nullptr;
  std::size_t position = dequeue_position_.load(std::memory_order_relaxed);
  for (;;) {
    Cell& at = ring_[position % ring_size];
    const auto lag = static_cast<std::ptrdiff_t>(at.sequence.load(std::memory_order_acquire) - (position + 1));
    if (lag == 0) {
      if (dequeue_position_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
        cell = &at;
        parcel = &at.parcel;
        break;
      }
    } else if (lag < 0) {
      break;  // nothing queued in the ring
    } else {
      position = dequeue_position_.load(std::memory_order_relaxed);
    }
  }
  std::unique_ptr<Parcel> spilled;
  if (parcel == nullptr && spilled_.load(std::memory_order_acquire) > 0) {
    const std::lock_guard lock(mutex_);
    if (spill_first_ != nullptr) {
      spilled.reset(std::exchange(spill_first_, spill_first_->next));
      parcel = spilled.get();
      if (spill_first_ == nullptr) spill_last_ = nullptr;
      spilled_.fetch_sub(1, std::memory_order_relaxed);
    }
  }
  if (parcel == nullptr) return false;

  // The parcel was written on another core: ask for all its lines at once
  // rather than one after the other as the task reaches them.
  for (std::size_t offset = 0; offset < sizeof(Parcel); offset += 64) {
    TALVO_PREFETCH(reinterpret_cast<const unsigned char*>(parcel) + offset);
  }
  idle_.fetch_sub(1, std::memory_order_relaxed);
  // What the task holds goes with it, before the next wait.
  parcel->run(parcel->storage);
  if (cell != nullptr) cell->sequence.store(position + ring_size, std::memory_order_release);
  spilled.reset();
  finished_.fetch_add(1, std::memory_order_release);
  idle_.fetch_add(1, std::memory_order_release);
  return true;
}

void TaskPool::work() {
  for (;;) {
    if (run_one()) continue;
    // The clock is read once in a while only: reading it costs more than a
    // look at the ring, and would delay noticing a task.
    const auto until = std::chrono::steady_clock::now() + spin_time;
    bool found = false;
    for (unsigned looks = 1; !(found = has_work()); ++looks) {
      if (looks % 16 == 0 && std::chrono::steady_clock::now() >= until) break;
      TALVO_SPIN_PAUSE();
    }
    if (found) continue;
    std::unique_lock lock(mutex_);
    sleeping_.fetch_add(1, std::memory_order_seq_cst);  // before the look at the ring: see queue()
    bool stopping = false;
    while (!has_work() && !(stopping = stopping_.load(std::memory_order_seq_cst))) wake_.wait(lock);
    sleeping_.fetch_sub(1, std::memory_order_relaxed);
    // Once stopping, every task has been queued: none is left to finish.
    if (stopping && !has_work()) return;
  }
}

}  // namespace talvo::local
