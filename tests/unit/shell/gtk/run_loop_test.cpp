// The GLib run loop: work posted from other threads runs on the loop's
// thread in each thread's posting order, an exit request ends the loop with
// its code, also when it comes during the ready event.
#include "shell/gtk/run_loop.hpp"
#include "../run_loop_recorder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace talvo::shell::gtk {
namespace {

// Four threads post 200 items each, and the 800th item to run requests exit 7. Order is checked
// per thread only, because items of different threads may interleave freely.
TEST(GlibRunLoop, WorkFromOtherThreadsRunsOnTheLoopThreadInOrder) {
  RunLoop loop;
  const std::thread::id main_thread = std::this_thread::get_id();
  constexpr int per_thread = 200;
  std::array<std::vector<int>, 4> order;
  std::vector<std::thread::id> threads;
  int done = 0;
  std::vector<std::thread> workers;
  Recorder handler([&] {
    for (std::size_t t = 0; t < order.size(); ++t) {
      workers.emplace_back([&, t] {
        EXPECT_FALSE(loop.on_main_thread());
        for (int i = 0; i < per_thread; ++i) {
          loop.post([&, t, i] {
            // These shared vectors and the counter need no lock, because posted work runs on the
            // loop's thread alone.
            order[t].push_back(i);
            threads.push_back(std::this_thread::get_id());
            if (++done == per_thread * static_cast<int>(order.size())) loop.request_exit(7);
          });
        }
      });
    }
  });
  EXPECT_EQ(loop.run(handler), 7);
  // Joined only after run() returns, as the handler must not block the loop; joining also keeps
  // the loop alive until the last post call has returned.
  for (auto& w : workers) w.join();
  EXPECT_EQ(handler.ready_count, 1);
  EXPECT_EQ(handler.exit_codes, std::vector<int>{7});
  for (const auto& o : order) {
    ASSERT_EQ(o.size(), static_cast<std::size_t>(per_thread));
    for (int i = 0; i < per_thread; ++i) EXPECT_EQ(o[static_cast<std::size_t>(i)], i);
  }
  for (const auto t : threads) EXPECT_EQ(t, main_thread);
  EXPECT_TRUE(loop.on_main_thread());
}

TEST(GlibRunLoop, ExitRequestedDuringReadyEndsBeforeWaiting) {
  RunLoop loop;
  // Nothing else is queued, so a loop that waited before looking at the exit request would hang
  // here.
  Recorder handler([&] { loop.request_exit(3); });
  EXPECT_EQ(loop.run(handler), 3);
  EXPECT_EQ(handler.exit_codes, std::vector<int>{3});
}

TEST(GlibRunLoop, WorkPostedFromTheLoopThreadRunsAfterTheCurrentWork) {
  RunLoop loop;
  std::vector<int> order;
  Recorder handler([&] {
    loop.post([&] {
      order.push_back(1);
      // Posted from inside running work, this must be queued and not called at once; otherwise the
      // order would be 1, 3, 2.
      loop.post([&] {
        order.push_back(3);
        loop.request_exit(0);
      });
      order.push_back(2);
    });
  });
  EXPECT_EQ(loop.run(handler), 0);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace talvo::shell::gtk
