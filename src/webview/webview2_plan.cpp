#include "webview/webview2_plan.hpp"

#include "local/scheme_transport.hpp"

namespace talvo::webview {
namespace {

// "http://" or "https://": what every address of the form starts with.
std::string transport_prefix(bool https) {
  return local::scheme_address_pattern({local::SchemeForm::localhost_host, https}).prefix;
}

}  // namespace

std::vector<SettingWrite> settings_plan(const webview::WebViewOptions& options) {
  std::vector<SettingWrite> plan{
      {Setting::status_bar, 1, false},
      {Setting::default_context_menus, 1, options.default_context_menus},
      {Setting::zoom_control, 1, options.zoom_hotkeys},
      {Setting::dev_tools, 1, options.devtools},
      {Setting::script, 1, !options.javascript_disabled},
  };
  // An empty but present user agent is still written; only an absent one is left out.
  if (options.user_agent) plan.push_back({Setting::user_agent, 2, *options.user_agent});
  if (!options.browser_accelerator_keys) plan.push_back({Setting::browser_accelerator_keys, 3, false});
  plan.push_back({Setting::general_autofill, 4, options.general_autofill});
  plan.push_back({Setting::pinch_zoom, 5, options.zoom_hotkeys});
  plan.push_back({Setting::swipe_navigation, 6, options.back_forward_gestures});
  plan.push_back({Setting::non_client_region_support, 9, true});
  return plan;
}

std::string request_filter(std::string_view name, bool https) {
  std::string filter = transport_prefix(https);
  filter += name;
  filter += ".*";
  return filter;
}

std::optional<std::string> pick_scheme(std::string_view address,
                                       const std::map<std::string, SchemeHandler>& schemes,
                                       bool https) {
  const std::string transport = transport_prefix(https);
  if (!address.starts_with(transport)) return std::nullopt;
  address.remove_prefix(transport.size());
  for (const auto& [name, handler] : schemes) {
    // The size test keeps the index in range. The dot stops "app" from claiming
    // "application.localhost"; in "app.localhost/x" it sits at index 3.
    if (address.size() > name.size() && address.starts_with(name) && address[name.size()] == '.') {
      return name;
    }
  }
  return std::nullopt;
}

std::string navigation_address(std::string_view address,
                               const std::map<std::string, SchemeHandler>& schemes, bool https) {
  for (const auto& [name, handler] : schemes) {
    if (address.size() >= name.size() + 3 && address.starts_with(name) &&
        address.substr(name.size(), 3) == "://") {
      std::string rewritten = transport_prefix(https);
      rewritten += name;
      rewritten += '.';
      rewritten += address.substr(name.size() + 3);
      return rewritten;
    }
  }
  return std::string(address);
}

}  // namespace talvo::webview
