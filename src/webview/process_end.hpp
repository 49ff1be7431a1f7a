// When the engine's page process ends (killed, out of memory, crashed), the
// page is loaded again; a page that keeps ending its process is not loaded
// again and again: after the third end within a minute the web view stops
// and shows a page of the program's own instead.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>

namespace talvo::webview {

enum class ProcessEndAnswer {
  reload,   // load the page again
  give_up,  // stop reloading: show the program's own page
};

class ProcessEndLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // The third end within this time stops the reloading.
  static constexpr std::size_t ends = 3;
  static constexpr Clock::duration window = std::chrono::minutes(1);

  // The page process ended at `now` (a time of the steady clock, never
  // earlier than the last one). Once given up, every later end gives up too:
  // the program's own page stays.
  ProcessEndAnswer ended(Clock::time_point now) noexcept;

 private:
  std::array<Clock::time_point, ends - 1> earlier_{};  // the last ends before this one, oldest first
  std::size_t known_ = 0;                              // how many of them are filled
  bool given_up_ = false;
};

}  // namespace talvo::webview
