// The standard-error line of a dropped invocation (another invoke key than
// the run's), held to a rate a page cannot raise: every drop is the page's
// doing, and a page that floods the bridge must not flood the program's
// standard error with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvo::bridge {

class DropReports {
 public:
  using Clock = std::chrono::steady_clock;
  // At most this many lines in any one second of drops.
  static constexpr int lines_per_second = 3;

  // The line to write for a drop over `way` at `now` (with its line feed),
  // or nothing when this second's lines are spent; the first line written
  // after drops went unreported says how many. The line names neither the
  // key nor the command: the run's key must never leave the page bridge
  // scripts, and both texts are the page's to choose.
  [[nodiscard]] std::optional<std::string> on_drop(std::string_view way, Clock::time_point now);

 private:
  std::optional<Clock::time_point> second_start_;
  int lines_this_second_ = 0;
  std::uint64_t unreported_ = 0;
};

}  // namespace talvo::bridge
