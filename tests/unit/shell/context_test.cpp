/*
 * Checks that parse_semantic_version splits a full version into its parts and refuses text with
 * missing, empty, extra, signed, zero-padded or overflowing numbers or parts.
 */
#include "shell/context.hpp"

#include <gtest/gtest.h>

namespace talvo::shell {
namespace {

TEST(SemanticVersion, ParsesOnlyValidVersions) {
  EXPECT_EQ(parse_semantic_version("1.22.333-rc.1+build.5"), (SemanticVersion{1, 22, 333, "rc.1", "build.5"}));
  for (const char* bad : {"", "0.1", "0.1.0.0", "01.1.0", "0.1.0-", "0.1.0+", "a.b.c", "0..1", "0.1.0-rc..1", "-1.0.0",
                          "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semantic_version(bad)) << bad;
}

}  // namespace
}  // namespace talvo::shell
