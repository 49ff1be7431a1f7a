#include <gtest/gtest.h>

#include <atomic>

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
