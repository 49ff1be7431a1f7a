/*
 * Parses the start address, then builds the main window on it with both rules attached before the
 * build. Either step's failure is returned as an error, which Application::ready treats as fatal.
 */
#include "setup.hpp"

#include "rules/navigation_rules.hpp"
#include "shell/window_builder.hpp"
#include "url/url.hpp"

namespace talvo {

Result<void> setup(shell::Application& app) {
  const shell::Configuration& configuration = app.context().configuration;
  auto address = url::parse(shell::start_address(configuration));
  if (!address) return std::unexpected(Error(ErrorKind::url, address.error().message));

  // The parsed address is moved into the builder, so it must not be read below.
  shell::WindowBuilder builder(app, "talvo", std::move(*address));
  builder.title(configuration.product_name)
      .inner_size(1140, 780)
      .min_inner_size(760, 520)
      .center()
      .devtools(false)
      .on_navigation(
          [host = configuration.service_host](const url::Url& to) { return rules::navigation_rule_for(to, host); })
      .on_new_window(rules::new_window_rule);
  Result<shell::WindowHandle> handle = std::move(builder).build();
  if (!handle) return std::unexpected(std::move(handle).error());
  // The application's window table keeps the window; the handle goes.
  return {};
}

}  // namespace talvo
