/*
 * Fixes the edge behaviour of three text helpers, percent decoding, UTF-8 repair and 32-bit number
 * parsing, by comparing short inputs with exact results.
 */
#include "bridge/text.hpp"
#include "url/percent_encoding.hpp"

#include <gtest/gtest.h>

namespace talvo::bridge {
namespace {

// A broken escape is copied and decoding goes on behind it: in "%zz%4a" the first three characters
// stay and %4a, with its lower-case digit, becomes "J".
TEST(BridgeText, PercentDecodeKeepsLoneOrBrokenEscapes) {
  EXPECT_EQ(url::percent_decode("plugin%3Aapp%7Cversion"), "plugin:app|version");
  EXPECT_EQ(url::percent_decode("100%"), "100%");
  EXPECT_EQ(url::percent_decode("%4"), "%4");
  EXPECT_EQ(url::percent_decode("%zz%4a"), "%zzJ");
}

// A0 may not follow ED in UTF-8, so each of the three surrogate bytes is replaced by itself,
// whereas E2 82 is a valid beginning and shares one replacement.
TEST(BridgeText, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::string in, out;
  } cases[] = {
      {"ok \xC3\xA9", "ok \xC3\xA9"},
      {"\xFF", fffd},
      {"\xE2\x82", fffd},              // truncated three-byte sequence
      {"\xE2\x82x", fffd + "x"},       // the breaking byte is read again
      {"\xED\xA0\x80", fffd + fffd + fffd},  // a surrogate is no subpart
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xC0\xAF", fffd + fffd},       // overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(url::utf8_sanitize(c.in), c.out) << c.in;
}

TEST(BridgeText, NumbersAreOptionalPlusAndDigitsWithin32Bits) {
  EXPECT_EQ(parse_u32("7"), 7u);
  EXPECT_EQ(parse_u32("+42"), 42u);
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  for (const char* bad : {"", "+", "abc", "-1", "4294967296", " 1", "1.0", "++1"}) {
    EXPECT_FALSE(parse_u32(bad)) << bad;
  }
}

}  // namespace
}  // namespace talvo::bridge
