/*
 * Pins the exact wording of errors as users and logs see them. Errors are built by the helper
 * functions or directly from a kind and a text, then passed through display_text, the setup
 * message, the one-line assembly report or the fatal report, and the results are compared as
 * strings. Any change of wording therefore has to be made here too.
 */
#include "shell/error_reports.hpp"

#include <gtest/gtest.h>

namespace talvo::shell {
namespace {

TEST(ErrorTexts, AsTheHookReportsThem) {
  struct Case {
    Error error;
    const char* text;
  };
  // Runtime errors gain a prefix, while label and url errors are shown bare. The native code 1400
  // is left out of the text.
  const Case cases[] = {
      {invalid_window_label(),
       "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
      {window_label_exists("talvo"), "a window with label `talvo` already exists"},
      {webview_label_exists("talvo"), "a webview with label `talvo` already exists"},
      {window_creation_failed(1400), "runtime error: failed to create window"},
      {webview_runtime_missing(), "runtime error: Could not find the webview runtime, make sure it is installed"},
      {Error(ErrorKind::url, "relative URL without a base"), "relative URL without a base"},
  };
  for (const Case& c : cases) EXPECT_EQ(display_text(c.error), c.text);
}

TEST(ErrorTexts, SetupFailureMessage) {
  EXPECT_EQ(setup_failure_message(window_label_exists("talvo")),
            "Failed to setup app: error encountered during setup hook: a window with label `talvo` already exists");
  EXPECT_EQ(setup_failure_message(Error(ErrorKind::url, "relative URL without a base")),
            "Failed to setup app: error encountered during setup hook: relative URL without a base");
}

TEST(ErrorTexts, AssemblyReportIsOneLine) {
  const std::string report = assembly_error_report(Error(ErrorKind::os, "first\nsecond \"quoted\"", 5));
  // The line break and the quotes inside the message are escaped, so the only real newline is the
  // final one.
  EXPECT_EQ(report, "Error: Os(\"first\\nsecond \\\"quoted\\\"\", code 5)\n");
  EXPECT_EQ(report.find('\n'), report.size() - 1);
}

TEST(ErrorTexts, FatalReportNamesThreadPositionAndMessage) {
  const auto here = std::source_location::current();
  const std::string report = fatal_report("main", here, "Failed to setup app: x");
  EXPECT_EQ(report.rfind("fatal failure on thread 'main' at ", 0), 0u) << report;
  // The line number is taken from the captured location, so moving this test does not break it.
  EXPECT_NE(report.find("error_reports_test.cpp:" + std::to_string(here.line()) + ":"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with(":\nFailed to setup app: x\n")) << report;
}

}  // namespace
}  // namespace talvo::shell
