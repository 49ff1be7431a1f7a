#include "webview/webview2/message_wait.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace talvo::webview2 {
namespace {

// A thread message is not dispatched to a window; a message-only window
// carries the "completion" instead, as the runtime's own windows do.
bool* completion_flag = nullptr;
LRESULT CALLBACK complete(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP && completion_flag) *completion_flag = true;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND completion_window() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = complete;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"TalvoWaitTestCompletion";
  RegisterClassW(&window_class);
  return CreateWindowExW(0, window_class.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         window_class.hInstance, nullptr);
}

TEST(MessageWait, DispatchesUntilTheCompletionArrives) {
  bool done = false;
  completion_flag = &done;
  HWND window = completion_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageW(window, WM_APP, 0, 0));
  EXPECT_TRUE(wait_until(done, "environment").has_value());
  EXPECT_TRUE(done);
  // Already done: returns at once.
  EXPECT_TRUE(wait_until(done, "environment").has_value());
  DestroyWindow(window);
  completion_flag = nullptr;
}

TEST(MessageWait, AClosedWindowEndsTheWaitThoughNothingCompletes) {
  bool done = false;
  bool closed = false;
  completion_flag = &closed;  // the "close" arrives as a message; the completion never does
  HWND window = completion_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageW(window, WM_APP, 0, 0));
  const auto waited = wait_until(done, "controller", [&] { return closed; });
  ASSERT_FALSE(waited.has_value());
  EXPECT_EQ(waited.error().kind(), ErrorKind::abandoned);
  EXPECT_FALSE(done);
  DestroyWindow(window);
  completion_flag = nullptr;
}

TEST(MessageWait, AQuitMessageFailsTheWaitAndIsPostedAgain) {
  bool done = false;
  PostQuitMessage(7);
  const auto waited = wait_until(done, "controller");
  ASSERT_FALSE(waited.has_value());
  EXPECT_EQ(waited.error().kind(), ErrorKind::runtime);
  EXPECT_EQ(waited.error().message().rfind("failed to create webview: controller", 0), 0u) << waited.error().message();
  // The run loop still gets its quit message, with the same code.
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace talvo::webview2
