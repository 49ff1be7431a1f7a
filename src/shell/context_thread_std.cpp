// The context creation thread with the C++ library alone (non-Windows
// builds); std::thread cannot reserve a stack size, the default serves here.
#include <string>
#include <system_error>
#include <thread>

#include "shell/error_reports.hpp"
#include "shell/platform.hpp"
#include "shell/process.hpp"

namespace talvo::shell {

std::unique_ptr<AppContext> build_context_on_thread(const ContextFactory& build) {
  std::optional<Result<std::unique_ptr<AppContext>>> result;
  try {
    std::thread([&] {
      set_thread_name_for_reports(context_thread_name);
      try {
        result.emplace(build());
      } catch (...) {
        fatal_uncaught_exception();
      }
    }).join();
  } catch (const std::system_error& e) {
    fatal(std::string("unable to create thread with 8MiB stack: ") + e.what());
  }
  if (!result || !*result) {
    write_stderr("building the generated application context failed during creation\n");
    end_process(exit_fatal);
  }
  return std::move(**result);
}

}  // namespace talvo::shell
