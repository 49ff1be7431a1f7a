/*
 * Answers whether a command may run for a given window, web view and origin, by matching the
 * scopes listed under its name. Denials are tested first, then grants, and a command that neither
 * names is refused.
 */
#include "bridge/capabilities.hpp"

#include <algorithm>
#include <utility>

namespace talvo::bridge {
namespace {

// The star works only as the whole field: "main*" matches just the literal label "main*".
bool field_matches(std::string_view rule, std::string_view value) { return rule == "*" || rule == value; }

bool any_scope_matches(const CapabilitySet::Rules& rules, std::string_view command, std::string_view window,
                       std::string_view webview, std::string_view origin) {
  const auto found = rules.find(command);
  if (found == rules.end()) return false;
  // All three fields of one scope must match together; a command listed with no scopes matches
  // nothing.
  return std::ranges::any_of(found->second, [&](const CommandScope& s) {
    return field_matches(s.window, window) && field_matches(s.webview, webview) && field_matches(s.origin, origin);
  });
}

}  // namespace

CapabilitySet::CapabilitySet(Rules granted, Rules denied, bool application_rules)
    : granted_(std::move(granted)), denied_(std::move(denied)), application_rules_(application_rules) {}

std::optional<Grant> CapabilitySet::lookup(std::string_view command, std::string_view window,
                                           std::string_view webview, std::string_view origin) const {
  const std::scoped_lock lock(mutex_);
  if (any_scope_matches(denied_, command, window, webview, origin)) return std::nullopt;
  if (!any_scope_matches(granted_, command, window, webview, origin)) return std::nullopt;
  return Grant{std::string(command)};
}

std::optional<Grant> CapabilitySet::lookup(std::string_view command, std::string_view window,
                                           std::string_view webview, const std::optional<url::Url>& page) const {
  // The rules never change after construction: without a grant of that name
  // there is nothing to look up under the lock.
  if (!granted_.contains(command)) return std::nullopt;
  // A missing page still matches a rule whose origin is "*". The mutex is not recursive, so
  // locking is left to the overload called here.
  return lookup(command, window, webview, page ? page->origin() : std::string("null"));
}

}  // namespace talvo::bridge
