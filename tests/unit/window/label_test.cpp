/*
 * Checks is_valid_label against tables of accepted and refused strings, covering letters and
 * digits of several scripts, the permitted marks and broken UTF-8.
 */
#include "window/label.hpp"

#include <gtest/gtest.h>

namespace talvo::window {
namespace {

TEST(WindowLabel, LettersDigitsAndFourMarks) {
  const char* valid[] = {"talvo", "", "main-2", "a/b:c_d", "Ünïcødé", "ωμέγα", "окно", "窓", "ひらがな", "١٢٣", "Ⅻ"};
  for (const char* label : valid) EXPECT_TRUE(is_valid_label(label)) << label;
  const char* invalid[] = {"two words", "dot.", "tab\t", "emoji\xF0\x9F\x98\x80", "x\xC3\x97y" /* U+00D7 */,
                           "\xE2\x80\x94" /* em dash */};
  for (const char* label : invalid) EXPECT_FALSE(is_valid_label(label)) << label;
  // The explicit length carries the embedded NUL into the check; as a plain C string the label
  // would end after "a" and be valid.
  EXPECT_FALSE(is_valid_label(std::string_view("a\0b", 3)));
}

TEST(WindowLabel, MalformedUtf8IsRefused) {
  const char* malformed[] = {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80" /* surrogate */,
                             "\xF4\x90\x80\x80" /* above U+10FFFF */, "\x80", "a\xFFz"};
  for (const char* label : malformed) EXPECT_FALSE(is_valid_label(label)) << testing::PrintToString(label);
}

}  // namespace
}  // namespace talvo::window
