#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

#include "local/task_pool.hpp"

namespace talvo::local {
namespace {

TEST(TaskPool, FinishesEveryQueuedTaskBeforeItIsDestroyed) {
  std::atomic<int> done{0};
  {
    TaskPool pool(3);
    EXPECT_EQ(pool.worker_count(), 3u);
    for (int i = 0; i < 200; ++i) pool.submit([&done] { done.fetch_add(1); });
  }
  EXPECT_EQ(done.load(), 200);
}

TEST(TaskPool, StartsWorkersOnlyWhenTasksWouldWait) {
  TaskPool pool(3);
  EXPECT_EQ(pool.started_workers(), 0u) << "a pool nobody asks runs no thread";

  // One request at a time, as the local scheme sees them: one worker.
  for (int i = 0; i < 5; ++i) {
    std::promise<void> ran;
    pool.submit([&ran] { ran.set_value(); });
    ran.get_future().wait();
    // The task is done when it sets its promise; the worker is back waiting
    // a moment later.
    while (pool.idle_workers() == 0) std::this_thread::yield();
  }
  EXPECT_EQ(pool.started_workers(), 1u);

  // Tasks that all block until each has started need every worker; the
  // pool grows to its limit and no further, and the queued rest still runs.
  std::latch all_started(3);
  std::atomic<int> done{0};
  for (int i = 0; i < 3; ++i) {
    pool.submit([&] {
      all_started.arrive_and_wait();
      done.fetch_add(1);
    });
  }
  for (int i = 0; i < 10; ++i) pool.submit([&done] { done.fetch_add(1); });
  all_started.wait();
  EXPECT_EQ(pool.started_workers(), 3u);
  while (done.load() < 13) std::this_thread::yield();
}

TEST(TaskPool, TakesItsWorkerCountFromItsVariableWithinLimits) {
  const struct {
    const char* variable;
    unsigned hardware;
    std::size_t workers;
  } cases[] = {
      {nullptr, 16, 4}, {nullptr, 2, 2},  {nullptr, 0, 1},  {"3", 16, 3},   {"64", 1, 64},
      {"0", 2, 2},      {"65", 2, 2},     {"-1", 2, 2},     {"2x", 2, 2},   {"", 8, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskPool::worker_count_for(c.variable, c.hardware), c.workers)
        << (c.variable ? c.variable : "(unset)") << " " << c.hardware;
  }
}

}  // namespace
}  // namespace talvo::local
