// Modules: named parts of the application that pages reach through the page
// bridge. The shell registers the built-in ones in a fixed order.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace talvo::shell {

using ModuleSettings = std::map<std::string, std::string, std::less<>>;

class Module {
 public:
  virtual ~Module() = default;
  [[nodiscard]] virtual std::string_view name() const noexcept = 0;
  // Called once during assembly with the module's settings (empty when the
  // configuration names none).
  virtual Result<void> initialise(const ModuleSettings& settings) = 0;
};

// The built-in modules, in registration order.
inline constexpr std::array<std::string_view, 8> builtin_module_names{
    "path", "event", "window", "webview", "app", "resources", "image", "menu"};
// The page bridge's message channel, registered after the built-in modules.
inline constexpr std::string_view channel_module_name = "channel";

// The built-in modules followed by the channel module.
std::vector<std::unique_ptr<Module>> builtin_modules();

}  // namespace talvo::shell
