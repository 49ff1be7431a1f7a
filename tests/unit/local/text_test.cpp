#include <gtest/gtest.h>

#include "local/local_origin.hpp"
#include "local/resolution.hpp"
#include "url/percent_encoding.hpp"

namespace talvo::local {
namespace {

TEST(Utf8Sanitize, ReplacesEachMaximalInvalidSubpart) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"plain", "plain"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                          // a valid three-byte sequence
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // a valid four-byte sequence
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                        // a byte that never starts one
      {"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBD" "x"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong: each byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {std::string_view("\0", 1), std::string_view("\0", 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(url::utf8_sanitize(c.in), c.out) << c.in;
}

TEST(CleanedName, RemovesOneSlashAtEachEndAndPercentDecodes) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"", "index.html"},
      {"/", "index.html"},
      {"//", ""},
      {"/foo/", "foo"},
      {"/foo//", "foo/"},
      {"foo", "foo"},
      {"/a%20b", "a b"},
      {"/100%", "100%"},
      {"/%4", "%4"},
      {"/%zz%41", "%zzA"},
      {"/%e2%82%ac", "\xE2\x82\xAC"},
      {"/%FF", "\xEF\xBF\xBD"},
      {"/%2F", "/"},
      {"%2F", ""},  // the decoded "/" counts as the leading one
  };
  for (const auto& c : cases) EXPECT_EQ(cleaned_name(c.path), c.name) << c.path;
}

TEST(RequestPath, IsWhatFollowsTheLocalOriginBeforeQueryAndFragment) {
  EXPECT_EQ(local_origin_host(), "talvo.localhost");
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"http://talvo.localhost/", "/"},
      {"http://talvo.localhost", ""},
      {"http://talvo.localhost/index.html?x=1#top", "/index.html"},
      {"http://talvo.localhost/a#b?c", "/a"},
      {"http://talvo.localhost?/x", ""},
      {"http://talvo.other/x", ""},
      {"http://talvo.localhost.example/x", ""},
      {"http://talvo.localhost:8080/x", ""},
      {"http://talvo.localhost@example/x", ""},
      {"https://talvo.localhost/x", ""},
      {"http://talvo.localhost/a%20b", "/a%20b"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path(c.url), c.path) << c.url;
}

}  // namespace
}  // namespace talvo::local
