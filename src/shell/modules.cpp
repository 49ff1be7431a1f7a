#include "shell/modules.hpp"

namespace talvo::shell {
namespace {

class NamedModule final : public Module {
 public:
  explicit NamedModule(std::string_view name) : name_(name) {}
  [[nodiscard]] std::string_view name() const noexcept override { return name_; }
  Result<void> initialise(const ModuleSettings&) override { return {}; }

 private:
  std::string name_;
};

// The built-in modules own commands that no page can reach (nothing is ever
// granted to them), so each is its name and takes any settings.
std::unique_ptr<Module> make_named_module(std::string_view name) { return std::make_unique<NamedModule>(name); }

}  // namespace

std::vector<std::unique_ptr<Module>> builtin_modules() {
  std::vector<std::unique_ptr<Module>> out;
  for (std::string_view name : builtin_module_names) out.push_back(make_named_module(name));
  out.push_back(make_named_module(channel_module_name));
  return out;
}

}  // namespace talvo::shell
