/*
 * Fixes how a requested name becomes a table key and which four keys are then tried for it.
 */
#include <gtest/gtest.h>

#include "local/key_rule.hpp"
#include "local/resolution.hpp"

namespace talvo::local {
namespace {

// Parent components are kept and not resolved, so "sub/../index.html" does not become
// "/index.html". A Windows drive or share prefix stands first without an added slash, and a share
// prefix keeps its backslashes.
TEST(KeyRule, SplitsAtBothSeparatorsAndKeepsParentComponents) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"index.html", "/index.html"},
      {"a//b/./c", "/a/b/c"},
      {"a\\b", "/a/b"},
      {"sub/../index.html", "/sub/../index.html"},
      {"../x", "/../x"},
      {"/abs//x/", "/abs/x"},
      {"./a/.", "/a"},
      {".", "/"},
      {"//", "/"},
      {"a b", "/a b"},
      {"A/B.HTML", "/A/B.HTML"},
      {"C:x\\y", "C:/x/y"},
      {"\\\\server\\share\\f", "\\\\server\\share/f"},
  };
  for (const auto& c : cases) EXPECT_EQ(document_key(c.name), c.key) << c.name;
}

TEST(CandidateKeys, AreTheNameThenHtmlThenIndexThenTheNoticePage) {
  EXPECT_EQ(candidate_keys("foo"), (std::array<std::string, 4>{"/foo", "/foo.html", "/foo/index.html", "/index.html"}));
  EXPECT_EQ(candidate_keys("a\\b"),
            (std::array<std::string, 4>{"/a/b", "/a/b.html", "/a/b/index.html", "/index.html"}));
}

}  // namespace
}  // namespace talvo::local
