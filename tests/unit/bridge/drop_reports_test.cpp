/*
 * Feeds DropReports made-up times and checks which drops give a line of text and which are only
 * counted. on_drop takes the time as an argument, so the tests need no sleeping and give the same
 * result on each run.
 */
#include "bridge/drop_reports.hpp"

#include <gtest/gtest.h>

namespace talvo::bridge {
namespace {

using std::chrono::milliseconds;

// Drops 30 and 999 find the second's three lines spent, so the line at 1000 reports 2 more; the
// one at 1003 is carried over to 5000 in the same way.
TEST(DropReports, AFewLinesASecondThenOneWithTheCount) {
  const std::string line = "page bridge: dropped an invocation over the ipc scheme with a wrong invoke key";
  struct Drop {
    int at_ms;
    std::optional<std::string> written;
  };
  const Drop drops[] = {
      {0, line + "\n"},
      {10, line + "\n"},
      {20, line + "\n"},
      {30, std::nullopt},  // the second's lines are spent
      {999, std::nullopt},
      {1000, line + " (and 2 more not reported)\n"},  // a new second
      {1001, line + "\n"},
      {1002, line + "\n"},
      {1003, std::nullopt},
      {5000, line + " (and 1 more not reported)\n"},  // after a quiet while
  };
  DropReports reports;
  const DropReports::Clock::time_point start{};
  for (const Drop& d : drops) {
    EXPECT_EQ(reports.on_drop("ipc scheme", start + milliseconds(d.at_ms)), d.written) << d.at_ms;
  }
}

TEST(DropReports, AFloodLeavesAtMostTheSecondsLinesAndNamesTheWay) {
  DropReports reports;
  const DropReports::Clock::time_point start{};
  int lines = 0;
  // 10,000 drops within ten seconds.
  for (int i = 0; i < 10000; ++i) {
    if (auto written = reports.on_drop("message channel", start + milliseconds(i))) {
      ++lines;
      EXPECT_NE(written->find(" over the message channel "), std::string::npos) << *written;
    }
  }
  // One drop per millisecond covers 0 to 9999 ms, which is ten full seconds.
  EXPECT_EQ(lines, 10 * DropReports::lines_per_second);
}

}  // namespace
}  // namespace talvo::bridge
