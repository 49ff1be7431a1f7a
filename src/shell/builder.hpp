// The application builder: collects the startup hook, the run callback and
// any extra modules, then assembles the application.
#pragma once

#include <memory>
#include <vector>

#include "bridge/invoke_key.hpp"
#include "shell/application.hpp"

namespace talvo::shell {

class AppBuilder {
 public:
  // Starts with no menu, no commands and no listeners; the invoke key of
  // this run is made here.
  AppBuilder();

  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_event(RunCallback callback);
  // An extra module, registered after the channel module.
  AppBuilder& module(std::unique_ptr<Module> module);

  // Assembly: the application manager, the run loop (from `platform`), the
  // built-in modules and the channel module, each initialised with its
  // settings. The first failing step ends assembly with its error.
  Result<std::unique_ptr<Application>> assemble(std::unique_ptr<AppContext> context,
                                                const PlatformFactory& platform) &&;

 private:
  Result<bridge::InvokeKey> key_;
  SetupHook hook_;
  RunCallback callback_;
  std::vector<std::unique_ptr<Module>> extra_modules_;
};

}  // namespace talvo::shell
