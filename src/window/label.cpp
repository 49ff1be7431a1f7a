#include "window/label.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace talvo::window {
namespace {

struct Range {
  char32_t first, last;
};

// Letters and numbers (Unicode Alphabetic or Numeric) of the scripts in
// common use, as sorted inclusive ranges. No Unicode character database is
// available to the Windows build, so this table stands in for one. It is
// conservative where it is incomplete: a code point it does not list is
// refused, so a label can be refused that a full property lookup would allow,
// but punctuation, symbols, spaces and controls are never let through.
constexpr std::array<Range, 70> alphanumeric_ranges{{
    {0x0030, 0x0039}, {0x0041, 0x005A}, {0x0061, 0x007A}, {0x00AA, 0x00AA}, {0x00B2, 0x00B3},
    {0x00B5, 0x00B5}, {0x00B9, 0x00BA}, {0x00BC, 0x00BE}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6},
    {0x00F8, 0x02C1}, {0x02C6, 0x02D1}, {0x02E0, 0x02E4}, {0x02EC, 0x02EC}, {0x02EE, 0x02EE},
    {0x0345, 0x0345}, {0x0370, 0x0374}, {0x0376, 0x0377}, {0x037A, 0x037D}, {0x037F, 0x037F},
    {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03F5},
    {0x03F7, 0x0481}, {0x048A, 0x052F}, {0x0531, 0x0556}, {0x0559, 0x0559}, {0x0560, 0x0588},
    {0x05D0, 0x05EA}, {0x05EF, 0x05F2}, {0x0620, 0x064A}, {0x0660, 0x0669}, {0x066E, 0x06D3},
    {0x06D5, 0x06D5}, {0x06F0, 0x06FC}, {0x0904, 0x0939}, {0x093D, 0x093D}, {0x0950, 0x0950},
    {0x0958, 0x0961}, {0x0966, 0x096F}, {0x0E01, 0x0E30}, {0x0E32, 0x0E33}, {0x0E40, 0x0E46},
    {0x0E50, 0x0E59}, {0x10A0, 0x10C5}, {0x10D0, 0x10FA}, {0x1100, 0x11FF}, {0x1E00, 0x1F15},
    {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D}, {0x1F50, 0x1F57}, {0x1F60, 0x1F7D},
    {0x2160, 0x2188}, {0x3005, 0x3007}, {0x3021, 0x3029}, {0x3041, 0x3096}, {0x309D, 0x309F},
    {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x3105, 0x312F}, {0x3131, 0x318E}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xFF10, 0xFF19}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},
}};

static_assert(std::is_sorted(alphanumeric_ranges.begin(), alphanumeric_ranges.end(),
                             [](const Range& a, const Range& b) { return a.last < b.first; }));

// Decodes one UTF-8 sequence (RFC 3629): no overlong forms, no surrogates,
// nothing above U+10FFFF.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& i) noexcept {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b0 = byte(i);
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1Fu; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0Fu; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07u; min = 0x10000; }
  else return std::nullopt;
  if (i + len > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const std::uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += len;
  return cp;
}

}  // namespace

bool is_alphanumeric(char32_t c) noexcept {
  // CJK Unified Ideographs, extensions B and later (planes 2 and 3).
  if ((c >= 0x20000 && c <= 0x2FA1F) || (c >= 0x30000 && c <= 0x323AF)) return true;
  const auto it = std::lower_bound(alphanumeric_ranges.begin(), alphanumeric_ranges.end(), c,
                                   [](const Range& r, char32_t v) { return r.last < v; });
  return it != alphanumeric_ranges.end() && it->first <= c;
}

bool is_valid_label(std::string_view label) noexcept {
  std::size_t i = 0;
  while (i < label.size()) {
    const std::optional<char32_t> c = next_code_point(label, i);
    if (!c) return false;
    if (*c == U'-' || *c == U'/' || *c == U':' || *c == U'_') continue;
    if (!is_alphanumeric(*c)) return false;
  }
  return true;
}

}  // namespace talvo::window
