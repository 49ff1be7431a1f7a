#include "shell/entry.hpp"

#include "shell/errors.hpp"
#include "shell/process.hpp"

namespace talvo::shell {

int run_main(AppBuilder builder, const ContextFactory& context, const PlatformFactory& platform) {
  set_thread_name_for_reports("main");
  std::unique_ptr<AppContext> ctx = build_context_on_thread(context);

  Result<std::unique_ptr<Application>> app = std::move(builder).assemble(std::move(ctx), platform);
  if (!app) {
    write_stderr(assembly_error_report(app.error()));
    return exit_assembly_error;
  }
  const int code = (*app)->run();
  // Windows and web views were released by the exit event; the rest goes
  // with the process.
  end_process(code);
}

}  // namespace talvo::shell
