/*
 * Decides between reloading and giving up from a sliding record of the last two end times.
 */
#include "webview/process_end.hpp"

#include <algorithm>

namespace talvo::webview {

ProcessEndAnswer ProcessEndLimit::ended(Clock::time_point now) noexcept {
  if (given_up_) return ProcessEndAnswer::give_up;
  // Ends at 0 s, 50 s and 60 s give up, since exactly one minute still counts.
  if (known_ == earlier_.size() && now - earlier_.front() <= window) {
    given_up_ = true;
    return ProcessEndAnswer::give_up;
  }
  if (known_ == earlier_.size()) {
    std::shift_left(earlier_.begin(), earlier_.end(), 1);
    --known_;
  }
  earlier_[known_++] = now;
  return ProcessEndAnswer::reload;
}

}  // namespace talvo::webview
