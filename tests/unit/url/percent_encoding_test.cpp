#include "url/percent_encoding.hpp"

#include <gtest/gtest.h>

namespace talvo::url {
namespace {

// Every printable ASCII character that some set encodes, against each set.
TEST(PercentEncoding, EncodesExactlyEachSetsCharacters) {
  constexpr std::string_view probe = " \"#$%&'()*+,/:;<=>?@[\\]^`{|}~!";
  struct Row {
    EncodeSet set;
    const char* expected;
  };
  const Row rows[] = {
      {EncodeSet::c0_control, " \"#$%&'()*+,/:;<=>?@[\\]^`{|}~!"},
      {EncodeSet::fragment, "%20%22#$%&'()*+,/:;%3C=%3E?@[\\]^%60{|}~!"},
      {EncodeSet::query, "%20%22%23$%&'()*+,/:;%3C=%3E?@[\\]^`{|}~!"},
      {EncodeSet::special_query, "%20%22%23$%&%27()*+,/:;%3C=%3E?@[\\]^`{|}~!"},
      {EncodeSet::path, "%20%22%23$%&'()*+,/:;%3C=%3E%3F@[\\]%5E%60%7B|%7D~!"},
      {EncodeSet::userinfo, "%20%22%23$%&'()*+,%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~!"},
      {EncodeSet::component,
       "%20%22%23%24%25%26'()*%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D~!"},
      {EncodeSet::form_urlencoded,
       "%20%22%23%24%25%26%27%28%29*%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E%21"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(percent_encode(probe, row.set), row.expected) << static_cast<int>(row.set);
  }
  // Controls, DEL and non-ASCII bytes are in every set.
  EXPECT_EQ(percent_encode("\x01\x7F\xC3\xA9", EncodeSet::c0_control), "%01%7F%C3%A9");
  EXPECT_EQ(percent_encode("a b+c", EncodeSet::form_urlencoded, true), "a+b%2Bc");
}

TEST(PercentEncoding, DecodesOnlyCompleteEscapes) {
  struct Row {
    const char* input;
    std::string decoded;
  };
  const Row rows[] = {
      {"%41%62%2f", "Ab/"},      {"%", "%"},           {"%4", "%4"},
      {"%G1%4g", "%G1%4g"},      {"%%41", "%A"},       {"%00x", std::string("\0x", 2)},
      {"%C3%A9%FF", "\xC3\xA9\xFF"},
  };
  for (const auto& row : rows) EXPECT_EQ(percent_decode(row.input), row.decoded) << row.input;
}

}  // namespace
}  // namespace talvo::url
