// libFuzzer target for the URL parser and the navigation check. The input is
// an address, optionally preceded by a base URL and a newline.
//
// Properties checked on every input:
// - parsing never crashes or trips a sanitizer;
// - a parsed URL's href is printable ASCII and parses again to the same href;
// - a tuple origin's serialisation parses again to the same origin;
// - every address the navigation check allows is HTTPS to exactly the
//   service host, with no port, no user name and no password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "rules/navigation_rules.hpp"
#include "talvo/identity.hpp"
#include "url/origin.hpp"
#include "url/url.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_serialization(const talvo::url::Url& url) {
  const std::string href = url.href();
  for (const char c : href) require(c >= 0x20 && c <= 0x7E);
  const auto again = talvo::url::parse(href);
  require(again.has_value());
  require(again->href() == href);
  // The getters agree with the serialization they are cut from.
  require(href.starts_with(url.protocol()));
  const talvo::url::Origin origin = talvo::url::origin_of(url);
  require(url.origin() == origin.serialize());
  if (!origin.is_opaque()) {
    const auto from_text = talvo::url::parse(origin.serialize());
    require(from_text.has_value() && talvo::url::origin_of(*from_text) == origin);
  }
}

void check_navigation(std::string_view address) {
  const talvo::rules::NavigationRule rule = [](const talvo::url::Url& u) {
    return talvo::rules::navigation_rule_for(u, talvo::identity::service_host);
  };
  if (!talvo::rules::navigation_check(address, rule, {})) return;
  const auto url = talvo::url::parse(address);
  require(url.has_value());
  require(url->scheme() == "https");
  const auto* domain = url->host() ? std::get_if<talvo::url::Domain>(&*url->host()) : nullptr;
  require(domain != nullptr && domain->name == talvo::identity::service_host);
  require(!url->port().has_value());
  require(url->username().empty() && url->password().empty());
  require(url->origin() == "https://" + std::string(talvo::identity::service_host));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto url = talvo::url::parse(text);
  if (url) check_serialization(*url);
  check_navigation(text);

  const auto newline = text.find('\n');
  if (newline != std::string_view::npos) {
    const auto base = talvo::url::parse(text.substr(0, newline));
    if (base) {
      const auto relative = talvo::url::parse(text.substr(newline + 1), &*base);
      if (relative) check_serialization(*relative);
    }
  }
  return 0;
}
