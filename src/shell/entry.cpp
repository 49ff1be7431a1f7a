#include "shell/entry.hpp"

#include <exception>

#include "base/fatal.hpp"
#include "shell/error_reports.hpp"
#include "shell/process.hpp"

namespace talvo::shell {
namespace {

// An exception that nothing caught, on any thread, ends the process like
// every other fatal failure: the report on standard error and exit code 101,
// not the C runtime's abort.
void uncaught_exception() noexcept { fatal_uncaught_exception(); }

// The rooms below the shell end the process through this one.
void report_fatal(std::string_view message, const std::source_location& where) noexcept { fatal(message, where); }

}  // namespace

int run_main(AppBuilder builder, const ContextFactory& context, const PlatformFactory& platform) {
  std::set_terminate(uncaught_exception);
  install_fatal_reporter(report_fatal);
  set_thread_name_for_reports("main");
  std::unique_ptr<AppContext> ctx = build_context_on_thread(context);

  Result<std::unique_ptr<Application>> app = std::move(builder).assemble(std::move(ctx), platform);
  if (!app) {
    report_failure(assembly_error_report(app.error()));
    run_exit_work();
    return exit_assembly_error;
  }
  const int code = (*app)->run();
  // Windows and web views were released by the exit event; the rest goes
  // with the process.
  end_process(code);
}

}  // namespace talvo::shell
