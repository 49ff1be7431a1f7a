/*
 * Turns the service host into the start address and opens one window on it. A parse failure or a
 * build failure goes back as an Error, which Application::ready() passes to fatal().
 */
#include "setup.hpp"

#include "rules/navigation_rules.hpp"
#include "talvo/identity.hpp"
#include "url/url.hpp"
#include "shell/window_builder.hpp"


namespace talvo {

std::string start_address() { return "https://" + std::string(identity::service_host) + "/"; }

Result<void> setup(shell::Application& app) {
  auto address = url::parse(start_address());
  if (!address) return std::unexpected(Error(ErrorKind::url, address.error().message));

  window::WindowBuilder builder(app, "talvo", std::move(*address));
  builder.title(std::string(identity::product_name))
      .inner_size(1140, 780)
      .min_inner_size(760, 520)
      .center()
      .devtools(false)
      .on_navigation(rules::navigation_rule)
      .on_new_window(rules::new_window_rule);
  // build() is called on an rvalue, so every option has to be set before this line.
  Result<window::WindowHandle> handle = std::move(builder).build();
  if (!handle) return std::unexpected(std::move(handle).error());
  // The application's window table keeps the window; the handle goes.
  return {};
}

}  // namespace talvo
