#include "shell/process.hpp"

#include <exception>
#include <string>

#include "shell/error_reports.hpp"

namespace talvo::shell {
namespace {
thread_local std::string report_name = "<unnamed>";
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
    write_stderr(fatal_report(report_name, where, message));
  } catch (...) {
    // Nothing more can be reported; the exit code still tells.
  }
  end_process(exit_fatal);
}

}  // namespace talvo::shell
