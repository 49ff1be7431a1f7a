// The capability set: which page commands are granted for which window, web
// view and page origin. The program's set is empty and has no
// application-level rules, so nothing is ever granted.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"

namespace talvo::bridge {

// Where a rule applies; "*" in a field matches anything.
struct CommandScope {
  std::string window = "*";
  std::string webview = "*";
  std::string origin = "*";  // the page's origin serialisation
};

struct Grant {
  std::string command;
};

class CapabilitySet {
 public:
  using Rules = std::map<std::string, std::vector<CommandScope>, std::less<>>;

  CapabilitySet(Rules granted, Rules denied, bool application_rules);

  // The program's set: no granted or denied commands, no scopes, no
  // application-level rules.
  static CapabilitySet empty_set() { return CapabilitySet({}, {}, false); }

  CapabilitySet(const CapabilitySet&) = delete;
  CapabilitySet& operator=(const CapabilitySet&) = delete;

  // One lookup, under the set's own lock. A denial outweighs a grant.
  [[nodiscard]] std::optional<Grant> lookup(std::string_view command, std::string_view window,
                                            std::string_view webview, std::string_view origin) const;

  // The same for the page that invoked (no URL: the origin "null"). The
  // origin is written out only when a rule names the command.
  [[nodiscard]] std::optional<Grant> lookup(std::string_view command, std::string_view window,
                                            std::string_view webview, const std::optional<url::Url>& page) const;

  [[nodiscard]] bool has_application_rules() const noexcept { return application_rules_; }

 private:
  mutable std::mutex mutex_;
  Rules granted_;
  Rules denied_;
  bool application_rules_;
};

}  // namespace talvo::bridge
