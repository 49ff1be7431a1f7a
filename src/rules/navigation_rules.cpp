#include "rules/navigation_rules.hpp"

#include <variant>

namespace talvo::rules {

bool navigation_rule_for(const url::Url& address, std::string_view service_host) {
  // 1. The scheme is exactly "https".
  if (address.scheme() != "https") return false;
  // 2. The host is a domain (never an IP address) equal to the service host.
  //    The parser has lower-cased it and mapped it to ASCII, so the
  //    comparison is exact; a trailing dot makes a different host.
  const auto& host = address.host();
  const auto* domain = host ? std::get_if<url::Domain>(&*host) : nullptr;
  if (domain == nullptr || domain->name != service_host) return false;
  // 3. Port 443, written out (dropped by the parser) or by default.
  if (address.port_or_default() != std::uint16_t{443}) return false;
  // 4-5. No user name, no password.
  return address.username().empty() && address.password().empty();
}

NewWindowAnswer new_window_rule(const url::Url&, const WindowFeatures&) {
  return NewWindowAnswer::refuse;
}

bool navigation_check(std::string_view address, const NavigationRule& rule,
                      std::span<const NavigationRule> module_hooks) {
  const auto url = url::parse(address);
  if (!url) return false;
  if (rule && !rule(*url)) return false;
  for (const auto& hook : module_hooks) {
    if (hook && !hook(*url)) return false;
  }
  return true;
}

}  // namespace talvo::rules
