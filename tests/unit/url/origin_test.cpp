// Origins of parsed URLs: what is same-origin with what, and the text each
// serialises to.
#include "url/origin.hpp"

#include <gtest/gtest.h>

namespace talvo::url {
namespace {

Origin origin(const char* text) {
  const auto url = parse(text);
  EXPECT_TRUE(url.has_value()) << text;
  return url ? origin_of(*url) : Origin::opaque();
}

TEST(Origin, OfEachKindOfUrl) {
  const struct {
    const char* url;
    const char* serialized;
    bool opaque;
  } cases[] = {
      {"https://app.talvo-lab.com/x?y#z", "https://app.talvo-lab.com", false},
      {"https://user:pass@Example.COM:443/", "https://example.com", false},  // default port: null
      {"http://example.com:443/", "http://example.com:443", false},
      {"wss://example.com:443/", "wss://example.com", false},
      {"ftp://example.com:21/", "ftp://example.com", false},
      {"http://[0:0::1]:8080/", "http://[::1]:8080", false},
      {"http://[::ffff:7f00:1]/", "http://[::ffff:7f00:1]", false},
      {"http://0x7f.1/", "http://127.0.0.1", false},
      {"https://Bücher.example/", "https://xn--bcher-kva.example", false},  // IDNA
      {"https://xn--bcher-kva.example/", "https://xn--bcher-kva.example", false},
      {"blob:https://app.talvo-lab.com/0b1c", "https://app.talvo-lab.com", false},
      {"blob:ftp://example.com/x", "null", true},
      {"blob:not a url", "null", true},
      {"file:///C:/x.html", "null", true},
      {"data:text/html,x", "null", true},
      {"about:blank", "null", true},
      {"talvo://localhost/", "null", true},  // not special: opaque
      {"javascript:alert(1)", "null", true},
  };
  for (const auto& c : cases) {
    const Origin o = origin(c.url);
    EXPECT_EQ(o.serialize(), c.serialized) << c.url;
    EXPECT_EQ(o.is_opaque(), c.opaque) << c.url;
    EXPECT_EQ(parse(c.url)->origin(), c.serialized) << c.url;  // the URL API's getter agrees
  }
}

TEST(Origin, SameOriginIsTheTupleOrTheSameOpaqueOrigin) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"https://example.com/a", "https://EXAMPLE.com:443/b?c", true},
      {"https://example.com/", "http://example.com/", false},
      {"https://example.com/", "https://example.com:8443/", false},
      {"https://example.com/", "https://www.example.com/", false},
      {"https://bücher.example/", "https://xn--bcher-kva.example/", true},
      {"http://[::1]/", "http://[0:0:0:0:0:0:0:1]:80/", true},
      {"http://127.0.0.1/", "http://[::ffff:7f00:1]/", false},  // IPv4 and IPv6 hosts differ
      {"http://2130706433/", "http://127.0.0.1/", true},
      {"blob:https://example.com/1", "https://example.com/", true},
      {"https://example.com/", "blob:https://example.com/1", true},
      {"data:text/html,x", "data:text/html,x", false},  // each a new opaque origin
      {"talvo://localhost/", "talvo://localhost/", false},
      {"data:text/html,x", "https://example.com/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(origin(c.a) == origin(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(origin(c.b) == origin(c.a), c.same) << c.b << " / " << c.a;
  }
  const Origin opaque = origin("data:,x");
  const Origin copy = opaque;
  EXPECT_EQ(opaque, copy);
  EXPECT_NE(Origin::opaque(), Origin::opaque());
  EXPECT_NE(opaque, Origin::opaque());
}

TEST(Origin, TuplesOfAnySchemeAndTheirParts) {
  // A web view may give its own schemes tuple origins; the serialisation is
  // the same rule.
  const Origin own = Origin::tuple("talvo", OpaqueHost{"localhost"});
  EXPECT_EQ(own.serialize(), "talvo://localhost");
  EXPECT_EQ(own, Origin::tuple("talvo", OpaqueHost{"localhost"}));
  EXPECT_NE(own, Origin::tuple("talvo", Domain{"localhost"}));  // another kind of host
  EXPECT_NE(own, Origin::tuple("talvo", OpaqueHost{"localhost"}, 1));
  EXPECT_EQ(Origin::tuple("https", Ipv4{0x7F000001}, 8443).serialize(), "https://127.0.0.1:8443");

  const Origin o = origin("https://example.com:8443/");
  EXPECT_EQ(o.scheme(), "https");
  ASSERT_NE(o.host(), nullptr);
  EXPECT_EQ(*o.host(), Host(Domain{"example.com"}));
  EXPECT_EQ(o.port(), 8443);
  const Origin opaque = Origin::opaque();
  EXPECT_EQ(opaque.scheme(), "");
  EXPECT_EQ(opaque.host(), nullptr);
  EXPECT_EQ(opaque.port(), std::nullopt);
}

}  // namespace
}  // namespace talvo::url
