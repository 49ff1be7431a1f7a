#include "rules/navigation_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "talvo/identity.hpp"

namespace talvo::rules {
namespace {

constexpr std::string_view host = "app.talvo-lab.com";

bool check(std::string_view address) {
  const NavigationRule rule = [](const url::Url& u) { return navigation_rule_for(u, host); };
  return navigation_check(address, rule, {});
}

struct Case {
  const char* address;
  bool allowed;
};

// Addresses as a page or the web view could report them, with what the
// check must decide. Each row names the trick it tries.
constexpr Case cases[] = {
    // The service over HTTPS, in the forms the parser brings to one URL.
    {"https://app.talvo-lab.com/", true},
    {"https://app.talvo-lab.com", true},
    {"https://app.talvo-lab.com/a/b?c=d#e", true},
    {"https://app.talvo-lab.com:443/x", true},
    {"https://app.talvo-lab.com:0000443/", true},   // leading zeros
    {"https://app.talvo-lab.com:/", true},          // empty port: none
    {"HTTPS://APP.TALVO-LAB.COM/", true},           // upper case
    {"https://app.talvo-lab.%63om/", true},         // percent-encoded host
    {"https://\xEF\xBD\x81pp.talvo-lab.com/", true},  // full-width "a" maps to "a"
    {"https://app\xE3\x80\x82talvo-lab.com/", true},  // ideographic full stop is a dot
    {"https:app.talvo-lab.com/", true},             // slash-less
    {"https:///app.talvo-lab.com/", true},          // extra slashes
    {"https:\\\\app.talvo-lab.com\\x", true},       // backslashes
    {" \x01https://app.talvo-lab.com/ ", true},     // leading and trailing C0 and space
    {"ht\ttps://app.talvo-\nlab.com/\r", true},     // tabs and newlines are removed
    {"https://:@app.talvo-lab.com/", true},         // empty user info is no user info
    // Other schemes, the local origin included.
    {"http://app.talvo-lab.com/", false},
    {"wss://app.talvo-lab.com/", false},
    {"ftp://app.talvo-lab.com/", false},
    {"file://app.talvo-lab.com/", false},
    {"http://talvo.localhost/", false},
    {"https://talvo.localhost/", false},
    {"blob:https://app.talvo-lab.com/0b2f", false},
    {"web+https://app.talvo-lab.com/", false},
    {"javascript:location='https://app.talvo-lab.com/'", false},
    {"data:text/html,<a href=https://app.talvo-lab.com/>", false},
    {"about:blank", false},
    // Ports.
    {"https://app.talvo-lab.com:8443/", false},
    {"https://app.talvo-lab.com:80/", false},
    {"https://app.talvo-lab.com:0/", false},
    {"https://app.talvo-lab.com:65536/", false},
    {"https://app.talvo-lab.com:4294967739/", false},  // 443 + 2^32
    {"https://app.talvo-lab.com:-443/", false},
    {"https://app.talvo-lab.com:443a/", false},
    // User info.
    {"https://user@app.talvo-lab.com/", false},
    {"https://user:@app.talvo-lab.com/", false},
    {"https://:secret@app.talvo-lab.com/", false},
    {"https://app.talvo-lab.com@evil.example/", false},
    {"https://app.talvo-lab.com:443@evil.example/", false},
    {"https://evil.example\\@app.talvo-lab.com/", false},
    {"https://evil.example/@app.talvo-lab.com/", false},
    {"https://evil.example#@app.talvo-lab.com/", false},
    {"https://evil.example?@app.talvo-lab.com/", false},
    // Other hosts, sub-domains and look-alikes.
    {"https://app.talvo-lab.com./", false},          // trailing dot
    {"https://app.talvo-lab.com../", false},
    {"https://sub.app.talvo-lab.com/", false},
    {"https://talvo-lab.com/", false},
    {"https://app.talvo-lab.com.evil.example/", false},
    {"https://app.talvo-lab.co/", false},
    {"https://app-talvo-lab.com/", false},
    {"https://evilapp.talvo-lab.com/", false},
    {"https://app.talvo-lab.com%2eevil.example/", false},
    {"https://\xD0\xB0pp.talvo-lab.com/", false},    // Cyrillic "a"
    {"https://xn--pp-8cd.talvo-lab.com/", false},
    {"https://app.talvo-lab.com%00/", false},        // unparsable
    {"https://app.talvo-lab.com%2f.evil/", false},   // unparsable
    {"https://app.talvo-lab.com\xE3\x80\x82/", false},  // ideographic full stop: a trailing dot
    // IP addresses in every number form.
    {"https://127.0.0.1/", false},
    {"https://0x7f.0.0.1/", false},
    {"https://0177.0.0.1/", false},
    {"https://2130706433/", false},
    {"https://0x7f000001/", false},
    {"https://127.1/", false},
    {"https://[::1]/", false},
    {"https://[::ffff:127.0.0.1]/", false},
    // Relative and broken forms: nothing to resolve against, so refused.
    {"//app.talvo-lab.com/", false},
    {"/path", false},
    {"app.talvo-lab.com", false},
    {"", false},
    {"https://", false},
    {"https://[app.talvo-lab.com]/", false},
};

TEST(NavigationCheck, DecidesEveryAddressOfTheTable) {
  for (const auto& c : cases) EXPECT_EQ(check(c.address), c.allowed) << "address <" << c.address << ">";
}

TEST(NavigationRule, AllowsTheProgramsServiceHostAsConfigured) {
  const std::string start = "https://" + std::string(identity::service_host) + "/";
  const auto parsed = url::parse(start);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(navigation_rule_for(*parsed, identity::service_host));
  EXPECT_EQ(parsed->href(), start);  // the service host is already in parsed form
  const auto other = url::parse("https://" + std::string(identity::service_host) + ".evil.example/");
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(navigation_rule_for(*other, identity::service_host));
}

TEST(NavigationCheck, AsksTheRuleThenEachHookInOrderUntilOneRefuses) {
  std::vector<std::string> calls;
  const auto recorder = [&](std::string name, bool answer) {
    return NavigationRule([&calls, name, answer](const url::Url&) {
      calls.push_back(name);
      return answer;
    });
  };
  struct Row {
    const char* address;
    bool rule;
    std::vector<bool> hooks;
    bool allowed;
    std::vector<std::string> expected_calls;
  };
  const Row rows[] = {
      {"https://a.example/", true, {true, true}, true, {"rule", "hook0", "hook1"}},
      {"https://a.example/", true, {false, true}, false, {"rule", "hook0"}},
      {"https://a.example/", false, {true}, false, {"rule"}},
      {"https://[::1", true, {true}, false, {}},  // unparsable: nobody is asked
  };
  for (const auto& row : rows) {
    calls.clear();
    std::vector<NavigationRule> hooks;
    for (std::size_t i = 0; i < row.hooks.size(); ++i)
      hooks.push_back(recorder("hook" + std::to_string(i), row.hooks[i]));
    EXPECT_EQ(navigation_check(row.address, recorder("rule", row.rule), hooks), row.allowed);
    EXPECT_EQ(calls, row.expected_calls) << row.address;
  }
}

TEST(NewWindowRule, RefusesEveryRequest) {
  const WindowFeatures sized{.left = 0, .top = 0, .width = 800, .height = 600};
  for (const char* address : {"https://app.talvo-lab.com/", "https://evil.example/", "about:blank"}) {
    const auto parsed = url::parse(address);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(new_window_rule(*parsed, {}), NewWindowAnswer::refuse) << address;
    EXPECT_EQ(new_window_rule(*parsed, sized), NewWindowAnswer::refuse) << address;
  }
}

}  // namespace
}  // namespace talvo::rules
