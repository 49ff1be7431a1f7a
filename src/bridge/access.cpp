#include "bridge/access.hpp"

#include <string>
#include <variant>

#include "bridge/names.hpp"
#include "bridge/text.hpp"
#include "local/local_origin.hpp"

namespace talvo::bridge {
namespace {

struct ModuleCommand {
  std::string_view module;
  std::string_view command;
};

// "plugin:" + module + "|" + command (+ "|" ...): the module is the text up
// to the first "|", the command the text after it up to the next "|".
std::optional<ModuleCommand> module_command(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  const auto bar = name.find('|');
  if (bar == std::string_view::npos) return ModuleCommand{name, {}};
  const auto rest = name.substr(bar + 1);
  return ModuleCommand{name.substr(0, bar), rest.substr(0, rest.find('|'))};
}

Answer failure(std::string text) { return Answer{false, Json(std::move(text))}; }

// "Command " + name + verdict, written once into its final size.
Answer command_failure(std::string_view name, std::string_view verdict) {
  constexpr std::string_view command = "Command ";
  std::string text;
  text.reserve(command.size() + name.size() + verdict.size());
  text.append(command).append(name).append(verdict);
  return failure(std::move(text));
}

Answer not_found(std::string_view name) { return command_failure(name, " not found"); }

// The channel module keeps data that the application hands to pages in
// chunks; this program hands none, so every readable fetch finds nothing.
Answer channel_fetch(const Invocation& invocation) {
  const std::string* id = find_header(invocation.headers, names::channel_id_header);
  if (id == nullptr || !parse_u32(*id)) return failure("missing channel id header");
  return failure("data not found");
}

Answer dispatch(const Invocation& invocation, const std::optional<ModuleCommand>& module) {
  if (module) {
    if (module->module == names::channel_module && module->command == "fetch") return channel_fetch(invocation);
    // The built-in modules answer no command a page could reach: nothing is
    // ever granted to them.
    return not_found(invocation.command);
  }
  // The application's command handler: the program defines no command.
  return not_found(invocation.command);
}

}  // namespace

bool is_local_page(const std::optional<url::Url>& page, local::SchemeTransport transport) {
  return page && local::is_scheme_page(*page, local::scheme_name, transport);
}

std::optional<Answer> decide_and_dispatch(const Invocation& invocation, const AccessContext& context) {
  // 1. Local page?
  const bool local = is_local_page(invocation.page_url, context.transport);
  // 2. Another key than the run's: dropped, no answer of any kind.
  if (!context.run_key.matches(invocation.invoke_key)) return std::nullopt;
  // 3. The capability set's lookup.
  const auto grant = context.capabilities.lookup(invocation.command, context.window_label, context.webview_label,
                                                 invocation.page_url);
  // 4. Module command naming.
  const auto module = module_command(invocation.command);
  // 5. Refuse unless one of the three exceptions holds.
  const bool channel_fetch_command = invocation.command == names::channel_fetch_command;
  const bool local_app_command = !module && local && !context.capabilities.has_application_rules();
  if (!channel_fetch_command && !local_app_command && !grant) {
    return command_failure(invocation.command, " not allowed by ACL");
  }
  // 6. Dispatch.
  return dispatch(invocation, module);
}

std::vector<std::string> key_origins(std::string_view service_origin, local::SchemeTransport transport) {
  std::vector<std::string> origins{std::string(service_origin)};
  if (transport.form == local::SchemeForm::localhost_host) {
    // Pages of the local host count as local over http and https alike.
    origins.push_back(local::scheme_origin(local::local_scheme_name, {transport.form, false}));
    origins.push_back(local::scheme_origin(local::local_scheme_name, {transport.form, true}));
  } else {
    origins.push_back(local::scheme_origin(local::local_scheme_name, transport));
  }
  return origins;
}

}  // namespace talvo::bridge
