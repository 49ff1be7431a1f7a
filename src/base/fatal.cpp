#include "base/fatal.hpp"

#include <atomic>
#include <cstdlib>

namespace talvo {
namespace {
std::atomic<FatalReporter> installed{nullptr};
}

void install_fatal_reporter(FatalReporter reporter) noexcept { installed.store(reporter); }

void fatal_failure(std::string_view message, const std::source_location& where) noexcept {
  if (FatalReporter reporter = installed.load()) reporter(message, where);
  // No shell to report it (or a reporter that came back): end anyway.
  std::abort();
}

}  // namespace talvo
