#include "base/ascii.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvo::ascii {
namespace {

// Every byte, against the rule written out by range: the helpers must not
// follow the locale or take bytes above 0x7F for letters.
TEST(Ascii, ClassifiesEveryByte) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const bool upper = i >= 'A' && i <= 'Z';
    const bool lower = i >= 'a' && i <= 'z';
    const bool digit = i >= '0' && i <= '9';
    EXPECT_EQ(is_digit(c), digit) << i;
    EXPECT_EQ(is_alpha(c), upper || lower) << i;
    EXPECT_EQ(is_alphanumeric(c), upper || lower || digit) << i;
    EXPECT_EQ(to_lower(c), upper ? static_cast<char>(i + 32) : c) << i;
    EXPECT_EQ(to_upper(c), lower ? static_cast<char>(i - 32) : c) << i;
    const int hex = digit                    ? i - '0'
                    : (i >= 'a' && i <= 'f') ? i - 'a' + 10
                    : (i >= 'A' && i <= 'F') ? i - 'A' + 10
                                             : -1;
    EXPECT_EQ(hex_value(c), hex) << i;
    const bool http_space = i == '\t' || i == '\n' || i == '\r' || i == ' ';
    EXPECT_EQ(is_http_whitespace(c), http_space) << i;
    EXPECT_EQ(is_whitespace(c), http_space || i == '\f') << i;
  }
}

TEST(Ascii, ComparesIgnoringOnlyAsciiCase) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"Content-Type", "content-type", true},
      {"", "", true},
      {"a", "", false},
      {"abc", "abd", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are no letters
      {"[", "{", false},
      {"\xC3\x89", "\xC3\xA9", false},  // É and é: not ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(equals_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
  static_assert(equals_ignoring_case("HTTPS", "https"));
}

TEST(Ascii, TrimsWhitespaceOfEachKind) {
  EXPECT_EQ(trim(" \t\n\f\rx y\r\n"), "x y");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("\vx"), "\vx");  // vertical tab is no ASCII whitespace
  EXPECT_EQ(trim_http_whitespace("\f text/html \t"), "\f text/html");
  EXPECT_EQ(trim(std::string_view("\0x\0", 3), [](char c) { return c == '\0'; }), "x");
  static_assert(trim_http_whitespace(" a ") == "a");
}

}  // namespace
}  // namespace talvo::ascii
