/*
 * Collects the parts of an application through chainable setters, then joins them in one consuming
 * step. The setters only store what they get; assemble moves the stored parts out, so a builder
 * serves for one assembly. Key and context are checked before the platform is made, and the
 * modules are initialised before the Application takes them over.
 */
#include "shell/builder.hpp"

namespace talvo::shell {

// Generating the key can fail and a constructor has no return value, so the result is kept and
// assemble reports its error.
AppBuilder::AppBuilder()
    : key_(bridge::InvokeKey::generate()),
      // The default hook does nothing.
      hook_([](Application&) -> Result<void> { return {}; }),
      // The program's run callback does nothing and never prevents an exit.
      callback_([](Application&, const AppEvent&, EventControl&) {}) {}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  hook_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_event(RunCallback callback) {
  callback_ = std::move(callback);
  return *this;
}

// The pointer must not be null: assemble calls name() and initialise() on it.
AppBuilder& AppBuilder::module(std::unique_ptr<Module> module) {
  extra_modules_.push_back(std::move(module));
  return *this;
}

Result<std::unique_ptr<Application>> AppBuilder::assemble(std::unique_ptr<AppContext> context,
                                                          const PlatformFactory& platform) && {
  if (!key_) return std::unexpected(std::move(key_).error());
  if (!context) return std::unexpected(Error(ErrorKind::assembly, "no application context"));

  // The run loop (and with it the process-wide DPI and theme set-up and the
  // web view runtime probe).
  Result<Platform> made = platform();
  if (!made) return std::unexpected(std::move(made).error());
  if (made->name_application) made->name_application(context->configuration.product_name);

  std::vector<std::unique_ptr<Module>> modules = builtin_modules();
  for (auto& m : extra_modules_) modules.push_back(std::move(m));

  static const ModuleSettings no_settings;
  for (const auto& m : modules) {
    const auto& all = context->configuration.module_settings;
    const auto it = all.find(m->name());
    ModuleSettings settings = it == all.end() ? no_settings : ModuleSettings(it->second.begin(), it->second.end());
    // On failure the modules, then the platform, are destroyed on return.
    if (Result<void> r = m->initialise(settings); !r) return std::unexpected(std::move(r).error());
  }

  return std::make_unique<Application>(std::move(context), std::move(hook_), std::move(callback_),
                                       std::move(modules), std::move(*key_), std::move(*made));
}

}  // namespace talvo::shell
