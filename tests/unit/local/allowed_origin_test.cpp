/*
 * Checks which origin allowed_origin derives from an address, first with a plain https flag and
 * then with a SchemeTransport. Web addresses keep their own origin, while other schemes are mapped
 * to the form under which the web view serves them.
 */
#include <gtest/gtest.h>

#include "local/allowed_origin.hpp"

namespace talvo::local {
namespace {

TEST(AllowedOrigin, FollowsTheFirstAddress) {
  const struct {
    const char* address;
    bool https_scheme;
    const char* origin;
  } cases[] = {
      {"https://app.talvo-lab.com/", false, "https://app.talvo-lab.com"},
      {"https://app.talvo-lab.com:443/x", false, "https://app.talvo-lab.com"},
      {"https://app.talvo-lab.com:8443/x", false, "https://app.talvo-lab.com:8443"},
      {"http://Example.COM:80/", false, "http://example.com"},
      {"http://example.com:443/", false, "http://example.com:443"},
      {"http://[::1]:8080/", false, "http://[::1]:8080"},
      {"http://127.0.0.1/", true, "http://127.0.0.1"},
      {"data:text/html,<p>x</p>", false, "null"},
      {"data:text/html,<p>x</p>", true, "null"},
      {"about:blank", false, "http://about.localhost"},
      {"talvo://localhost/", true, "https://talvo.localhost"},
      {"file:///C:/x.html", false, "http://file.localhost"},
  };
  for (const auto& c : cases) {
    const auto address = url::parse(c.address);
    ASSERT_TRUE(address.has_value()) << c.address;
    EXPECT_EQ(allowed_origin(*address, c.https_scheme), c.origin) << c.address;
  }
}

// Under the own-scheme form the scheme stays in front and localhost is the host, while a web
// address is unaffected.
TEST(AllowedOrigin, OtherSchemesTakeTheirOriginFromTheTransport) {
  const SchemeTransport own{SchemeForm::own_scheme, false};
  EXPECT_EQ(allowed_origin(*url::parse("talvo://localhost/"), own), "talvo://localhost");
  EXPECT_EQ(allowed_origin(*url::parse("about:blank"), own), "about://localhost");
  EXPECT_EQ(allowed_origin(*url::parse("https://app.talvo-lab.com/"), own), "https://app.talvo-lab.com");
}

}  // namespace
}  // namespace talvo::local
