// The main window's two web view rules and the navigation check that applies
// them. Pure decisions over parsed addresses.
#pragma once

#include <span>
#include <string_view>

#include "rules/types.hpp"
#include "url/url.hpp"

namespace talvo::rules {

// The navigation rule: allow only HTTPS to exactly `service_host` on port
// 443, with no user name and no password. Path, query and fragment do not
// matter.
[[nodiscard]] bool navigation_rule_for(const url::Url& address, std::string_view service_host);

// The new-window rule: every request is refused.
[[nodiscard]] NewWindowAnswer new_window_rule(const url::Url& address, const WindowFeatures& features);

// The navigation check of a top-level navigation to `address` (the text the
// web view reports): an address that does not parse is refused; otherwise
// `rule` decides, and when it allows, each module hook is asked in order and
// the first refusal refuses. An empty `rule` allows what parses.
[[nodiscard]] bool navigation_check(std::string_view address, const NavigationRule& rule,
                                    std::span<const NavigationRule> module_hooks);

}  // namespace talvo::rules
