/*
 * Checks the Z85 encoder against known frames, and that generated invoke keys differ and match
 * only their full text.
 */
#include "bridge/invoke_key.hpp"

#include <gtest/gtest.h>

#include <array>

namespace talvo::bridge {
namespace {

TEST(Z85, EncodesTheReferenceFrameAndRefusesPartialFrames) {
  // ZeroMQ RFC 32's test vector.
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  // The largest frame value, 4294967295, divided by 85 to the fourth gives 82, which is the digit
  // %.
  const std::array<std::uint8_t, 4> extremes{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(extremes), "%nSc0");
  // Z85 encodes four bytes at a time, so three give empty text.
  EXPECT_EQ(z85_encode(std::span(hello).first(3)), "");
}

TEST(InvokeKey, IsTwentyCharactersFreshEachTimeAndMatchesOnlyItself) {
  const auto first = InvokeKey::generate();
  const auto second = InvokeKey::generate();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text().size(), InvokeKey::text_length);
  EXPECT_NE(first->text(), second->text());
  EXPECT_TRUE(first->matches(first->text()));
  EXPECT_FALSE(first->matches(second->text()));
  EXPECT_FALSE(first->matches(first->text().substr(1)));
  EXPECT_FALSE(first->matches(""));
}

}  // namespace
}  // namespace talvo::bridge
