#include "shell/process.hpp"

#include <atomic>
#include <exception>
#include <string>
#include <thread>

#include "shell/error_reports.hpp"

namespace talvo::shell {
namespace {
thread_local std::string report_name = "<unnamed>";

std::atomic<FailureDisplay> failure_display{nullptr};
std::atomic<ExitWork> exit_work{nullptr};
std::atomic<std::thread::id> failure_display_thread{};

}  // namespace

void show_failures_with(FailureDisplay display) noexcept {
  failure_display_thread.store(std::this_thread::get_id());
  failure_display.store(display);
}

void set_exit_work(ExitWork work) noexcept { exit_work.store(work); }

void run_exit_work() noexcept {
  if (const ExitWork work = exit_work.load()) work();
}

void report_failure(std::string_view text) noexcept {
  write_stderr(text);
  const FailureDisplay display = failure_display.load();
  if (display && failure_display_thread.load() == std::this_thread::get_id()) display(text);
}

void set_thread_name_for_reports(std::string_view name) noexcept {
  try {
    report_name.assign(name);
  } catch (...) {
    // Out of memory while naming a thread: the report says "<unnamed>".
  }
}

void fatal_uncaught_exception(const std::source_location& where) noexcept {
  try {
    std::string message = "uncaught exception";
    try {
      if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
      message += ": ";
      message += e.what();
    } catch (...) {
      // Not a standard exception: no text to add.
    }
    fatal(message, where);
  } catch (...) {
    // Out of memory while building the message.
  }
  fatal("uncaught exception", where);
}

void fatal(std::string_view message, const std::source_location& where) noexcept {
  try {
    report_failure(fatal_report(report_name, where, message));
  } catch (...) {
    // Nothing more can be reported; the exit code still tells.
  }
  end_process(exit_fatal);
}

}  // namespace talvo::shell
