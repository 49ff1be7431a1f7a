// Test-only build: the program with a startup hook that fails before it
// creates its window.
#include "app_context.hpp"
#include "shell/entry.hpp"

int main() {
  talvo::shell::AppBuilder builder;
  builder.setup([](talvo::shell::Application&) -> talvo::Result<void> {
    return std::unexpected(talvo::Error(talvo::ErrorKind::runtime, "injected failure before the window"));
  });
  return talvo::shell::run_main(std::move(builder), talvo::build_app_context, talvo::shell::create_native_platform);
}
