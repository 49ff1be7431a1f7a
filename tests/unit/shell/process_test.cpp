// A failure that ends the program reaches the display the platform
// registered, with the text of standard error, before the exit code; but
// only on the thread that registered it.
#include "shell/process.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace talvo::shell {
namespace {

void shown_on_stderr(std::string_view text) noexcept {
  std::fprintf(stderr, "[shown: %.*s]", static_cast<int>(text.size()), text.data());
}

TEST(FailureDisplayDeathTest, ShowsTheReportBeforeTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        set_thread_name_for_reports("main");
        show_failures_with(&shown_on_stderr);
        fatal("the profile folder cannot be made");
      },
      testing::ExitedWithCode(101),
      "\\[shown: fatal failure on thread 'main' at .*the profile folder cannot be made");
  // Another thread's failure is written, not shown.
  EXPECT_EXIT(
      {
        show_failures_with(&shown_on_stderr);
        std::thread([] { fatal("a worker's failure"); }).join();
      },
      testing::ExitedWithCode(101), "^fatal failure on thread '<unnamed>'[^[]*a worker's failure\n$");
}

}  // namespace
}  // namespace talvo::shell
