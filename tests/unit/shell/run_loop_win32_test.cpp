// The Win32 run loop, built for Windows and run under Wine: work posted from
// other threads runs on the loop's thread in posting order, an exit request
// ends the loop with its code, a quit message with 0.
#include "shell/win32/run_loop_win32.hpp"
#include "run_loop_recorder.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace talvo::shell::win32 {
namespace {

TEST(Win32RunLoop, WorkFromOtherThreadsRunsOnTheLoopThreadInOrder) {
  auto loop = RunLoop::create();
  ASSERT_TRUE(loop.has_value());
  RunLoop& l = **loop;
  const DWORD main_thread = GetCurrentThreadId();
  std::vector<int> order;
  std::vector<DWORD> threads;
  std::thread worker;
  Recorder handler([&] {
    worker = std::thread([&] {
      EXPECT_FALSE(l.on_main_thread());
      for (int i = 0; i < 50; ++i)
        l.post([&, i] {
          order.push_back(i);
          threads.push_back(GetCurrentThreadId());
          if (i == 49) l.request_exit(7);
        });
    });
  });
  EXPECT_EQ(l.run(handler), 7);
  worker.join();
  EXPECT_EQ(handler.ready_count, 1);
  EXPECT_EQ(handler.exit_codes, std::vector<int>{7});
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (DWORD t : threads) EXPECT_EQ(t, main_thread);
}

TEST(Win32RunLoop, QuitMessageEndsWithZero) {
  auto loop = RunLoop::create();
  ASSERT_TRUE(loop.has_value());
  Recorder handler([] { PostQuitMessage(42); });
  EXPECT_EQ((*loop)->run(handler), 0);
  EXPECT_EQ(handler.exit_codes, std::vector<int>{0});
}

TEST(Win32RunLoop, ExitRequestedDuringReadyEndsBeforeWaiting) {
  auto loop = RunLoop::create();
  ASSERT_TRUE(loop.has_value());
  RunLoop& l = **loop;
  Recorder handler([&] { l.request_exit(3); });
  EXPECT_EQ(l.run(handler), 3);
}

}  // namespace
}  // namespace talvo::shell::win32
