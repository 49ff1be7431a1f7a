// talvo-inspect navigate: for one address per line of standard input, prints
// "allow" or "refuse" as the main window's navigation check decides (the
// program's navigation rule, then the built-in modules' hooks, which all
// allow).
#include <cstdio>
#include <iostream>
#include <string>

#include "rules/navigation_rules.hpp"
#include "subcommand.hpp"
#include "talvo/identity.hpp"

namespace talvo::inspect {
namespace {

int run(std::span<const std::string_view> args) {
  if (!args.empty()) {
    std::fputs("talvo-inspect navigate: expected no arguments\n", stderr);
    return 2;
  }
  const rules::NavigationRule rule = [](const url::Url& u) {
    return rules::navigation_rule_for(u, identity::service_host);
  };
  const rules::NavigationRule allow_all = [](const url::Url&) { return true; };
  const rules::NavigationRule module_hooks[] = {allow_all};
  for (std::string line; std::getline(std::cin, line);) {
    std::cout << (rules::navigation_check(line, rule, module_hooks) ? "allow" : "refuse") << '\n';
  }
  std::cout.flush();
  return 0;
}

}  // namespace

TALVO_INSPECT_SUBCOMMAND(navigate, "navigate", "(one address per line on standard input)", run);

}  // namespace talvo::inspect
