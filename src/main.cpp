// talvo-desktop: a desktop window of its own for the hosted TALVO client.
#include "app_context.hpp"
#include "setup.hpp"
#include "shell/entry.hpp"

int main() {
  // Command-line arguments are accepted and ignored.
  talvo::shell::AppBuilder builder;
  builder.setup(talvo::setup);
  return talvo::shell::run_main(std::move(builder), talvo::build_app_context, talvo::shell::create_native_platform);
}
