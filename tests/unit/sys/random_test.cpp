#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "sys/random.hpp"

// Two draws of 32 bytes from a working source are equal with probability 2^-256;
// an all-zero buffer would mean the call wrote nothing.
TEST(OsRandom, FillsTheWholeBufferWithFreshBytes) {
  std::array<std::uint8_t, 32> a{}, b{};
  ASSERT_TRUE(talvo::sys::fill_random(a).has_value());
  ASSERT_TRUE(talvo::sys::fill_random(b).has_value());
  EXPECT_NE(a, b);
  EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
}
