// What the WPT data does not show: the kind of host behind the host string,
// the port accessors, the failure messages, and bytes that are no UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace talvo::url {
namespace {

// The values after none follow the index order of the alternatives that url.host() can hold, each
// one higher than its index. kind_of depends on this, so the two orders have to change together.
enum class Kind { none, domain, ipv4, ipv6, opaque, empty };

// A URL without a host gives none, which is why the index is shifted by one: index 0 becomes
// domain and index 4 becomes empty. The cast checks nothing, so reordered host alternatives would
// still compile and only show up as wrong kinds in the test below.
Kind kind_of(const Url& url) {
  if (!url.host()) return Kind::none;
  return static_cast<Kind>(url.host()->index() + 1);
}

TEST(UrlParser, GivesEachHostItsKind) {
  struct Row {
    const char* input;
    Kind kind;
    const char* hostname;
  };
  // The numeric rows reach one address by different spellings: in 0x7f.1 the last part fills the
  // three remaining bytes, and octal 017700000001 is 0x7F000001. In IPv6 the longest run of zeros
  // is the one shortened, so 1:0:0:2:0:0:0:3 keeps its first two zeros. The same 0x7f.1 stays
  // plain text under sc, because only special schemes read hosts as numbers.
  const Row rows[] = {
      {"https://Example.COM/", Kind::domain, "example.com"},
      {"https://0x7f.1/", Kind::ipv4, "127.0.0.1"},
      {"https://017700000001/", Kind::ipv4, "127.0.0.1"},
      {"https://4294967295/", Kind::ipv4, "255.255.255.255"},
      {"https://1.2.3.4./", Kind::ipv4, "1.2.3.4"},
      {"https://[0:0:0:0:0:ffff:7f00:1]/", Kind::ipv6, "[::ffff:7f00:1]"},
      {"https://[1:0:0:2:0:0:0:3]/", Kind::ipv6, "[1:0:0:2::3]"},
      {"https://[1:0::2:0:3]/", Kind::ipv6, "[1::2:0:3]"},
      {"sc://0x7f.1/", Kind::opaque, "0x7f.1"},
      {"sc://H%C3%A9/", Kind::opaque, "H%C3%A9"},
      {"file:///C:/x", Kind::empty, ""},
      {"file://localhost/x", Kind::empty, ""},
      {"sc:/x", Kind::none, ""},
      {"mailto:a@b", Kind::none, ""},
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input);
    // Stops the test here because the next lines dereference url. The error is read only when the
    // check fails, as the streamed text is evaluated only then.
    ASSERT_TRUE(url.has_value()) << row.input << ": " << url.error().message;
    EXPECT_EQ(kind_of(*url), row.kind) << row.input;
    EXPECT_EQ(url->hostname(), row.hostname) << row.input;
  }
}

TEST(UrlParser, KnowsDefaultPorts) {
  struct Row {
    const char* input;
    // port is what the URL itself carries, and port_or_default falls back to the scheme's default.
    // Both are empty where neither exists.
    std::optional<std::uint16_t> port, port_or_default;
    bool special;
  };
  // A port equal to the scheme's default is dropped, and it is compared as a number, so 0443
  // counts as 443. On ws the same 443 is kept, because the default there is 80. The file scheme is
  // special yet has no default port, so special does not imply that port_or_default has a value.
  const Row rows[] = {
      {"https://a:443/", std::nullopt, 443, true},  {"https://a:0443/", std::nullopt, 443, true},
      {"https://a:80/", 80, 80, true},               {"http://a/", std::nullopt, 80, true},
      {"ws://a:443/", 443, 443, true},              {"wss://a/", std::nullopt, 443, true},
      {"ftp://a/", std::nullopt, 21, true},         {"file:///x", std::nullopt, std::nullopt, true},
      {"sc://a:443/", 443, 443, false},             {"sc://a/", std::nullopt, std::nullopt, false},
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input);
    ASSERT_TRUE(url.has_value()) << row.input;
    EXPECT_EQ(url->port(), row.port) << row.input;
    EXPECT_EQ(url->port_or_default(), row.port_or_default) << row.input;
    EXPECT_EQ(url->is_special(), row.special) << row.input;
  }
}

TEST(UrlParser, NamesTheDefectWhenItFails) {
  struct Row {
    const char* input;
    const char* message;
  };
  // Each row has one defect and the message it must give. 65536 is one above the largest 16-bit
  // port, while 1x fails as text before any range matters. Hosts whose last part is numeric are
  // held to the IPv4 rules, so 1.2.3.4.5 is a bad address and not a domain. A space in the host
  // gives a different message for sc, whose host is opaque and not a domain.
  const Row rows[] = {
      {"app.example/", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"https://", "host missing"},
      {"https://user@/", "host missing"},
      {"https://a:65536/", "port out of range"},
      {"https://a:1x/", "invalid port"},
      {"https://[1::2::3]/", "invalid IPv6 address"},
      {"https://1.2.3.256/", "invalid IPv4 address"},
      {"https://1.2.3.09/", "invalid IPv4 address"},  // 09 is no octal number
      {"https://1.2.3.4.5/", "invalid IPv4 address"},
      {"https://a b/", "invalid domain name"},
      {"https://\xE2\x80\x8D.example/", "invalid domain name"},  // a joiner alone
      {"sc://a b/", "invalid domain character"},
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input);
    ASSERT_FALSE(url.has_value()) << row.input;
    // The full text is compared, so rewording a message in the parser has to be matched here.
    EXPECT_EQ(url.error().message, row.message) << row.input;
  }
}

TEST(UrlParser, ReadsBytesThatAreNoUtf8AsReplacementCharacters) {
  struct Row {
    std::string input;
    std::optional<std::string> href;  // nothing: failure
  };
  const Row rows[] = {
      {"https://a/\xFF", "https://a/%EF%BF%BD"},
      {"https://a/?\xC3", "https://a/?%EF%BF%BD"},
      {"https://a/#\xED\xA0\x80", "https://a/#%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // a surrogate
      {"https://a/\xF0\x9F\x98", "https://a/%EF%BF%BD"},  // truncated: one maximal subpart
      {"sc:\xC0\xAF", "sc:%EF%BF%BD%EF%BF%BD"},           // overlong
      // Five bytes that become 45: more than the serialization first holds.
      {"C:\xFF\xFF\xFF\xFF\xFF", "c:%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      {"https://a\xFF" "b/", std::nullopt},                // U+FFFD is no valid host
      {"https://a%FFb/", std::nullopt},
      {std::string("https://a/\0b", 12), "https://a/%00b"},
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input);
    EXPECT_EQ(url ? std::optional(url->href()) : std::nullopt, row.href) << row.input;
  }
}

TEST(UrlParser, ResolvesAgainstABase) {
  const auto base = parse("https://app.example/a/b/c?q#f");
  ASSERT_TRUE(base.has_value());
  struct Row {
    const char* input;
    const char* href;
  };
  // An empty input keeps the base's path and query but loses its fragment. Surplus ".." segments
  // stop at the root, and backslashes count as slashes under a special scheme. "https:d" shares
  // the base's scheme and resolves as a relative path, whereas "http:d" does not, so its d becomes
  // the host.
  const Row rows[] = {
      {"", "https://app.example/a/b/c?q"},
      {"#g", "https://app.example/a/b/c?q#g"},
      {"?x", "https://app.example/a/b/c?x"},
      {"d", "https://app.example/a/b/d"},
      {"../../../../d", "https://app.example/d"},
      {"//other.example", "https://other.example/"},
      {"\\\\other.example\\x", "https://other.example/x"},
      {"https:d", "https://app.example/a/b/d"},
      {"http:d", "http://d/"},
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input, &*base);
    ASSERT_TRUE(url.has_value()) << row.input;
    EXPECT_EQ(url->href(), row.href) << row.input;
  }
}

// The record's components beside the getters, which cannot tell a null
// query or fragment from an empty one, and do not show the segments.
TEST(UrlParser, ExposesTheRecordsComponents) {
  using Parts = std::vector<std::string_view>;
  // query and fragment are optional so that a null part and an empty one stay distinct.
  struct Row {
    const char* input;
    const char* href;
    std::string_view username, password;
    std::optional<std::string_view> query, fragment;
    Parts segments;
  };
  const Row rows[] = {
      {"https://u:p@h/a/b?q#f", "https://u:p@h/a/b?q#f", "u", "p", "q", "f", {"a", "b"}},
      {"https://u:@h/", "https://u@h/", "u", "", std::nullopt, std::nullopt, {""}},
      {"https://:p@h/", "https://:p@h/", "", "p", std::nullopt, std::nullopt, {""}},
      {"https://a@b:c@h/", "https://a%40b:c@h/", "a%40b", "c", std::nullopt, std::nullopt, {""}},
      {"https://h/a/../b/./c/..?#", "https://h/b/?#", "", "", "", "", {"b", ""}},
      {"https://h", "https://h/", "", "", std::nullopt, std::nullopt, {""}},
      {"sc:/..//p?x", "sc:/.//p?x", "", "", "x", std::nullopt, {"", "p"}},
      {"sc://h", "sc://h", "", "", std::nullopt, std::nullopt, {}},
      {"mailto:a@b?s#", "mailto:a@b?s#", "", "", "s", "", {}},
      {"file:///C|/x/..", "file:///C:/", "", "", std::nullopt, std::nullopt, {"C:", ""}},
  };
  for (const auto& row : rows) {
    // Parsed into a temporary and copied: the copy's views are its own.
    const Url url = [&] { return *parse(row.input); }();
    EXPECT_EQ(url.href(), row.href) << row.input;
    EXPECT_EQ(url.username(), row.username) << row.input;
    EXPECT_EQ(url.password(), row.password) << row.input;
    EXPECT_EQ(url.query(), row.query) << row.input;
    EXPECT_EQ(url.fragment(), row.fragment) << row.input;
    EXPECT_EQ(url.path_segments(), row.segments) << row.input;
  }
  // Resolved against a base, the base's query is kept only where the
  // input ends or has only a fragment.
  const auto base = parse("https://u@h:8/a/b?q#f");
  ASSERT_TRUE(base.has_value());
  // "?" replaces the base's query with an empty one, which is not the same as the null query that
  // "c" leaves.
  const std::pair<const char*, std::optional<std::string_view>> queries[] = {
      {"", "q"}, {"#g", "q"}, {"?", ""}, {"c", std::nullopt}, {"//x/", std::nullopt}};
  for (const auto& [input, query] : queries) {
    const auto url = parse(input, &*base);
    ASSERT_TRUE(url.has_value()) << input;
    EXPECT_EQ(url->query(), query) << input;
  }
  // The user name and port come from the base, and c replaces only the last segment. Dereferencing
  // directly relies on the loop above having asserted that "c" parses.
  EXPECT_EQ(parse("c", &*base)->href(), "https://u@h:8/a/c");
}

// The parser reads its components in blocks of bytes; a byte that ends a
// component, is encoded or is removed is found wherever it falls in a block
// and however long the input is.
TEST(UrlParser, FindsEveryByteWhereverItFalls) {
  const std::string bytes[] = {" ", "\"", "^", "{", "'", "`", "\x7F", "\x01", "\xC3\xA9"};
  for (std::size_t k = 0; k < 40; ++k) {
    const std::string pad(k, 'a');
    for (const auto& b : bytes) {
      const std::string input = "https://h/" + pad + b + "/x?" + pad + b + "#" + pad + b + "z";
      const auto url = parse(input);
      ASSERT_TRUE(url.has_value()) << input;
      EXPECT_EQ(url->href(), "https://h/" + pad + percent_encode(b, EncodeSet::path) + "/x?" + pad +
                                 percent_encode(b, EncodeSet::special_query) + "#" + pad +
                                 percent_encode(b, EncodeSet::fragment) + "z")
          << input;
      const std::string opaque = "sc:" + pad + b + "x?" + pad + b + "z";
      EXPECT_EQ(parse(opaque)->href(), "sc:" + pad + percent_encode(b, EncodeSet::c0_control) + "x?" + pad +
                                           percent_encode(b, EncodeSet::query) + "z")
          << opaque;
    }
    // Where the host, the credentials and the path end.
    EXPECT_EQ(parse("https://" + pad + "H:8/" + pad)->href(), "https://" + pad + "h:8/" + pad);
    EXPECT_EQ(parse("https://" + pad + "@h/")->username(), pad);
    EXPECT_EQ(parse("https://h/" + pad + "\\" + pad + "#")->pathname(), "/" + pad + "/" + pad);
    EXPECT_EQ(parse("https://h/" + pad + "\xFF")->href(), "https://h/" + pad + "%EF%BF%BD") << k;
    // A tab or newline anywhere goes; spaces at either end are stripped.
    std::string one_tab = "https://h/" + std::string(40, 'a');
    one_tab.insert(10 + k, "\t");
    EXPECT_EQ(parse(one_tab)->href(), "https://h/" + std::string(40, 'a')) << k;
    EXPECT_EQ(parse("  https://h/" + pad + "\nb ")->href(), "https://h/" + pad + "b") << k;
  }
}

}  // namespace
}  // namespace talvo::url
