// The Win32 run loop, built for Windows and run under Wine: work posted from
// other threads runs on the loop's thread in posting order, an exit request
// ends the loop with its code, a quit message with 0, a failing message
// queue is fatal. The context creation thread: its stack reservation and
// name.
#include "shell/win32/run_loop.hpp"
#include "../run_loop_recorder.hpp"

#include "app_context.hpp"
#include "shell/platform.hpp"
#include "sys/win32/dll.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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

TEST(Win32RunLoopDeathTest, FailingMessageQueueIsFatalNotASuccess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const RunLoop::GetMessageFunction failing = [](LPMSG, HWND, UINT, UINT) -> BOOL {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  };
  EXPECT_EXIT(
      {
        auto loop = RunLoop::create(failing);
        Recorder handler([] {});
        if (loop) (*loop)->run(handler);
        std::exit(0);
      },
      testing::ExitedWithCode(101), "fatal failure on thread .*\nthe run loop cannot read its messages: \\S");
}

TEST(ContextThread, EightMebibyteReservationAndItsName) {
  ULONG_PTR low = 0, high = 0;
  std::wstring name;
  DWORD thread = 0;
  auto context = build_context_on_thread([&]() -> Result<std::unique_ptr<AppContext>> {
    thread = GetCurrentThreadId();
    using StackLimits = VOID(WINAPI*)(PULONG_PTR, PULONG_PTR);
    using Description = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    if (auto limits = talvo::sys::win32::system_function<StackLimits>(L"kernel32.dll", "GetCurrentThreadStackLimits"))
      limits(&low, &high);
    PWSTR description = nullptr;
    auto describe = talvo::sys::win32::system_function<Description>(L"kernel32.dll", "GetThreadDescription");
    if (describe && SUCCEEDED(describe(GetCurrentThread(), &description)) && description) {
      name = description;
      LocalFree(description);
    }
    return build_app_context();
  });
  EXPECT_NE(context, nullptr);
  EXPECT_NE(thread, GetCurrentThreadId());
  EXPECT_EQ(high - low, 8u * 1024u * 1024u);
  EXPECT_EQ(name, L"talvo application context");
}

}  // namespace
}  // namespace talvo::shell::win32
