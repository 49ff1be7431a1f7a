// The process's standard error and its end: the only two ways the shell
// talks to the outside when a start fails.
#pragma once

#include <source_location>
#include <string_view>

namespace talvo::shell {

// Writes UTF-8 text to standard error; without one the text is dropped.
void write_stderr(std::string_view text) noexcept;

// A failure that ends the program is also shown to the person at the
// display, with the same text as on standard error, before the process
// ends: the platform registers how, once its display is open. Failures are
// shown only on the thread that registered it (the toolkit's own thread);
// elsewhere standard error alone carries them.
using FailureDisplay = void (*)(std::string_view text) noexcept;
void show_failures_with(FailureDisplay display) noexcept;

// Writes a failure that ends the program to standard error and shows it
// with the registered display.
void report_failure(std::string_view text) noexcept;

// Work of the platform that must be over before the process ends: a helper
// thread it started at start-up that may still be busy when a start fails
// early. Set once by the platform; end_process runs it first, and so does
// the entry point before main returns.
using ExitWork = void (*)() noexcept;
void set_exit_work(ExitWork work) noexcept;
void run_exit_work() noexcept;

// Ends the process at once with the exit code, after the exit work.
[[noreturn]] void end_process(int code) noexcept;

// A fatal failure: writes the fatal report naming the current thread and
// `where`, then ends the process with exit code 101.
[[noreturn]] void fatal(std::string_view message,
                        const std::source_location& where = std::source_location::current()) noexcept;

// Names the calling thread for the fatal report (the main thread is "main").
void set_thread_name_for_reports(std::string_view name) noexcept;

// The fatal failure for the exception being handled (inside a catch block or
// the terminate handler): "uncaught exception", with ": " and its text when
// it is a standard one.
[[noreturn]] void fatal_uncaught_exception(
    const std::source_location& where = std::source_location::current()) noexcept;

}  // namespace talvo::shell
