#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "local/csp.hpp"
#include "local/nonce_placeholders.hpp"
#include "local/resolution.hpp"
#include "test_tables.hpp"

namespace talvo::local {
namespace {

using Sources = std::vector<std::string>;
// A header compared as a set of directives, each with its sources in order.
using DirectiveSet = std::map<std::string, Sources>;

DirectiveSet directive_set(std::string_view header) {
  DirectiveSet set;
  const auto map = DirectiveMap::parse(header);
  for (const auto& d : map.directives()) set[d.name] = d.sources;
  return set;
}

NonceSource counting_nonces() {
  return [next = std::uint64_t{0}]() mutable -> Result<std::uint64_t> { return ++next; };
}

const std::string script_nonce(script_nonce_placeholder);
const std::string style_nonce(style_nonce_placeholder);

TEST(DirectiveMap, ParsesPiecesAndRendersThemInFirstNamedOrder) {
  const struct {
    const char* policy;
    const char* rendered;
  } cases[] = {
      {"default-src 'none'; base-uri 'none'; frame-ancestors 'none'",
       "default-src 'none'; base-uri 'none'; frame-ancestors 'none'"},
      {"  img-src a b ;style-src c\t", "img-src a b; style-src c"},
      {"a x; b y; a z", "a z; b y"},          // a later directive replaces the earlier one
      {"a  x", "a  x"},                       // two spaces keep an empty source
      {"a x;;", "a x"},                       // empty pieces name nothing
      {"upgrade-insecure-requests", "upgrade-insecure-requests"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectiveMap::parse(c.policy).render(), c.rendered) << c.policy;
  EXPECT_EQ(DirectiveMap::parse("a  x").find("a")->sources, (Sources{"", "x"}));
}

TEST(CompletePolicy, AddsSelfNoncesAndHashesPerKind) {
  const std::vector<CspHashEntry> script_hash = {{HashKind::script, "'sha256-A'"}};
  const std::vector<CspHashEntry> mixed = {
      {HashKind::style, "'sha256-S1'"}, {HashKind::script, "'sha256-A'"}, {HashKind::style, "'sha256-S2'"}};
  const struct {
    const char* name;
    std::string policy;
    std::string text;
    std::vector<CspHashEntry> hashes;
    DirectiveSet expected;
    std::string completed_text;
  } cases[] = {
      {"nothing to add", std::string(default_policy), "<p>x</p>", {},
       {{"default-src", {"'none'"}}, {"base-uri", {"'none'"}}, {"frame-ancestors", {"'none'"}}}, "<p>x</p>"},
      {"two script nonces without script-src", "default-src 'none'",
       "<script nonce=\"" + script_nonce + "\"></script><script nonce=\"" + script_nonce + "\"></script>", {},
       {{"default-src", {"'none'"}}, {"script-src", {"'self'", "'nonce-1'", "'nonce-2'"}}},
       "<script nonce=\"1\"></script><script nonce=\"2\"></script>"},
      {"an existing 'self' is not repeated", "script-src 'self' https://x", script_nonce, {},
       {{"script-src", {"'self'", "https://x", "'nonce-1'"}}}, "1"},
      {"hash entries alone", "default-src 'none'", "<p>x</p>", script_hash,
       {{"default-src", {"'none'"}}, {"script-src", {"'self'", "'sha256-A'"}}}, "<p>x</p>"},
      {"script before style, nonces before entries", "style-src 'none'", style_nonce + script_nonce, mixed,
       {{"style-src", {"'none'", "'self'", "'nonce-2'", "'sha256-S1'", "'sha256-S2'"}},
        {"script-src", {"'self'", "'nonce-1'", "'sha256-A'"}}},
       "21"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    const auto header = complete_policy(c.policy, text, c.hashes, counting_nonces());
    ASSERT_TRUE(header.has_value()) << c.name;
    EXPECT_EQ(directive_set(*header), c.expected) << c.name << ": " << *header;
    EXPECT_EQ(text, c.completed_text) << c.name;
  }
}

TEST(CompletePolicy, GivesEachPlaceholderItsOwnRandomDecimalNonce) {
  std::string text = "<script nonce=\"" + script_nonce + "\"></script><script nonce=\"" + script_nonce + "\">";
  const auto header = complete_policy(default_policy, text, {});
  ASSERT_TRUE(header.has_value());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, std::regex(R"re(<script nonce="(\d+)"></script><script nonce="(\d+)">)re")));
  const std::string first = m[1];
  const std::string second = m[2];
  EXPECT_NE(first, second);
  for (const auto& n : {first, second}) EXPECT_TRUE(n == "0" || n.front() != '0') << n;
  EXPECT_EQ(directive_set(*header)["script-src"], (Sources{"'self'", "'nonce-" + first + "'", "'nonce-" + second + "'"}));
}

TEST(CompletePolicy, PassesOnAFailingNonceSource) {
  std::string text = script_nonce;
  const NonceSource failing = []() -> Result<std::uint64_t> { return std::unexpected(Error(ErrorKind::os, "no")); };
  EXPECT_FALSE(complete_policy(default_policy, text, {}, failing).has_value());
  std::string plain = "<p>";
  EXPECT_TRUE(complete_policy(default_policy, plain, {}, failing).has_value());  // no nonce asked for
}

TEST(PreparedPolicy, IsReusedUnchangedByEveryAnswer) {
  // Spacing that rendering normalises: the header is the rendered form,
  // whether the document adds to it or not.
  const PreparedPolicy policy("default-src 'none' ;  base-uri 'none'");
  EXPECT_EQ(policy.header(), "default-src 'none'; base-uri 'none'");
  std::string plain = "<p>x</p>";
  EXPECT_EQ(policy.complete(plain, {}).value(), policy.header());
  EXPECT_EQ(plain, "<p>x</p>");
  // Completing one document leaves nothing behind for the next one.
  for (int answer = 0; answer < 2; ++answer) {
    std::string text = script_nonce;
    const auto header = policy.complete(text, {}, counting_nonces());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(directive_set(*header)["script-src"], (Sources{"'self'", "'nonce-1'"})) << "answer " << answer;
  }
  std::string again = "<p>x</p>";
  EXPECT_EQ(policy.complete(again, {}).value(), "default-src 'none'; base-uri 'none'");
}

TEST(Resolve, CompletesThePolicyOnlyForHtmlDocumentsWithTheirHashEntries) {
  const testing::PlainTable table(testing::Documents{{"/a.html", "<p>" + script_nonce + "</p>"}, {"/b.js", script_nonce}},
                                  {{HashKind::style, "'sha256-S'"}});
  const std::optional<std::string> policy(default_policy);

  const auto html = resolve(table, "/a", policy, counting_nonces());
  ASSERT_TRUE(html.has_value());
  EXPECT_EQ(testing::text_of(html->bytes), "<p>1</p>");
  ASSERT_TRUE(html->policy.has_value());
  const auto set = directive_set(*html->policy);
  EXPECT_EQ(set.at("script-src"), (Sources{"'self'", "'nonce-1'"}));
  EXPECT_EQ(set.at("style-src"), (Sources{"'self'", "'sha256-S'"}));

  const auto script = resolve(table, "/b.js", policy, counting_nonces());
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(testing::text_of(script->bytes), script_nonce);  // untouched
  EXPECT_FALSE(script->policy.has_value());
  EXPECT_EQ(script->mime_type, "text/javascript");

  const auto unconfigured = resolve(table, "/a.html", std::nullopt, counting_nonces());
  ASSERT_TRUE(unconfigured.has_value());
  EXPECT_FALSE(unconfigured->policy.has_value());
  EXPECT_EQ(testing::text_of(unconfigured->bytes), "<p>" + script_nonce + "</p>");
}

TEST(Resolve, ReadsHtmlAsUtf8WithReplacement) {
  const testing::PlainTable table(testing::Documents{{"/index.html", "<p>\xFF</p>"}, {"/raw.bin", "\xFF"}});
  EXPECT_EQ(testing::text_of(resolve(table, "/", std::nullopt)->bytes), "<p>\xEF\xBF\xBD</p>");
  EXPECT_EQ(testing::text_of(resolve(table, "/raw.bin", std::nullopt)->bytes), "\xFF");
}

}  // namespace
}  // namespace talvo::local
