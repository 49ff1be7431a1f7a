#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <future>
#include <latch>
#include <vector>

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

TEST(TaskPool, OneWorkerRunsTasksInTheOrderQueued) {
  // Far more tasks queue than the pool keeps in place (some too large to
  // keep in place at all) while two of them hold the worker; more are
  // queued while the backlog drains. All run in the order queued.
  struct Gate {
    std::promise<void> reached;
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
  };
  Gate gates[2];
  const auto gate_of = [&gates](int task) -> Gate* {
    return task == 10 ? &gates[0] : task == 30 ? &gates[1] : nullptr;
  };
  std::vector<int> order;
  {
    TaskPool pool(1);
    const auto queue = [&](int first, int last) {
      for (int i = first; i < last; ++i) {
        if (Gate* gate = gate_of(i)) {
          pool.submit([&order, i, gate, opened = gate->opened] {
            order.push_back(i);
            gate->reached.set_value();
            opened.wait();
          });
        } else if (i % 7 == 0) {
          const std::array<int, 256> big{i};
          pool.submit([&order, big] { order.push_back(big[0]); });
        } else {
          pool.submit([&order, i] { order.push_back(i); });
        }
      }
    };
    queue(0, 100);
    gates[0].reached.get_future().wait();
    gates[0].open.set_value();
    gates[1].reached.get_future().wait();
    queue(100, 110);  // the worker has room again, the backlog is not gone
    gates[1].open.set_value();
  }
  ASSERT_EQ(order.size(), 110u);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i));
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
      {nullptr, 16, 4}, {nullptr, 2, 2}, {nullptr, 0, 1}, {"3", 16, 3}, {"64", 1, 64},
      {"0", 2, 2},      {"65", 2, 2},    {"-1", 2, 2},    {"2x", 2, 2}, {"", 8, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskPool::worker_count_for(c.variable, c.hardware), c.workers)
        << (c.variable ? c.variable : "(unset)") << " " << c.hardware;
  }
}

}  // namespace
}  // namespace talvo::local
