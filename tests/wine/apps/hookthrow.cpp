// Test-only build: the program with a startup hook that throws an exception
// nothing catches.
#include <stdexcept>

#include "app_context.hpp"
#include "shell/entry.hpp"

int main() {
  talvo::shell::AppBuilder builder;
  builder.setup([](talvo::shell::Application&) -> talvo::Result<void> {
    throw std::runtime_error("injected exception in the hook");
  });
  return talvo::shell::run_main(std::move(builder), talvo::build_app_context, talvo::shell::create_native_platform);
}
