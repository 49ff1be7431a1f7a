// A fatal failure raised in a room below the shell. The shell owns standard
// error, the names of the threads and the end of the process; it installs
// the one reporter at start, and a lower room ends the process through here
// where the failure happens, so that the report names that place.
#pragma once

#include <source_location>
#include <string_view>

namespace talvo {

// Writes the fatal report for `message` at `where` and ends the process; it
// never returns.
using FatalReporter = void (*)(std::string_view message, const std::source_location& where) noexcept;

// Installed once, by the shell, before any other thread starts.
void install_fatal_reporter(FatalReporter reporter) noexcept;

// Ends the process through the installed reporter (or abort() without one).
[[noreturn]] void fatal_failure(std::string_view message,
                                const std::source_location& where = std::source_location::current()) noexcept;

}  // namespace talvo
