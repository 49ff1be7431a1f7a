// Test-only build: the program whose application context cannot be built on
// its thread: with the argument "throw" the build throws an exception
// nothing catches, otherwise it returns an error.
#include <cstring>
#include <stdexcept>

#include "app_context.hpp"
#include "setup.hpp"
#include "shell/entry.hpp"

int main(int argc, char** argv) {
  const bool throws = argc > 1 && std::strcmp(argv[1], "throw") == 0;
  talvo::shell::AppBuilder builder;
  builder.setup(talvo::setup);
  return talvo::shell::run_main(
      std::move(builder),
      [throws]() -> talvo::Result<std::unique_ptr<talvo::shell::AppContext>> {
        if (throws) throw std::runtime_error("injected exception while building the context");
        return std::unexpected(talvo::Error(talvo::ErrorKind::runtime, "injected context failure"));
      },
      talvo::shell::create_native_platform);
}
