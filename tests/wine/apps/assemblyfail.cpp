// Test-only build: the program with a module whose initialisation fails, so
// that assembly ends with an error.
#include "app_context.hpp"
#include "setup.hpp"
#include "shell/entry.hpp"

namespace {

class FailingModule final : public talvo::shell::Module {
 public:
  [[nodiscard]] std::string_view name() const noexcept override { return "injected"; }
  talvo::Result<void> initialise(const talvo::shell::ModuleSettings&) override {
    return std::unexpected(talvo::Error(talvo::ErrorKind::assembly, "injected assembly failure\nsecond line"));
  }
};

}  // namespace

int main() {
  talvo::shell::AppBuilder builder;
  builder.setup(talvo::setup).module(std::make_unique<FailingModule>());
  return talvo::shell::run_main(std::move(builder), talvo::build_app_context, talvo::shell::create_native_platform);
}
