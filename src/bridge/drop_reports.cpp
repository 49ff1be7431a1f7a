#include "bridge/drop_reports.hpp"

namespace talvo::bridge {

std::optional<std::string> DropReports::on_drop(std::string_view way, Clock::time_point now) {
  // A second starts with the first drop after the last one ended.
  if (!second_start_ || now - *second_start_ >= std::chrono::seconds(1)) {
    second_start_ = now;
    lines_this_second_ = 0;
  }
  if (lines_this_second_ == lines_per_second) {
    ++unreported_;
    return std::nullopt;
  }
  ++lines_this_second_;
  std::string line = "page bridge: dropped an invocation over the ";
  line += way;
  line += " with a wrong invoke key";
  if (unreported_ > 0) {
    line += " (and ";
    line += std::to_string(unreported_);
    line += " more not reported)";
    unreported_ = 0;
  }
  line += '\n';
  return line;
}

}  // namespace talvo::bridge
