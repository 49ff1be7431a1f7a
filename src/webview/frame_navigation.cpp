#include "webview/frame_navigation.hpp"

#include "rules/navigation_rules.hpp"

namespace talvo::webview {

bool frame_navigation_allowed(std::string_view address, const rules::NavigationRule& rule) {
  if (address == "about:srcdoc") return true;
  // The shell's built-in modules add no navigation hooks of their own.
  return rules::navigation_check(address, rule, {});
}

}  // namespace talvo::webview
