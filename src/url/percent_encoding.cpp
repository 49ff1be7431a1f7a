#include "url/percent_encoding.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/ascii.hpp"

namespace talvo::url {
namespace {

constexpr char hex_upper[] = "0123456789ABCDEF";

using ascii::hex_value;

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it
// starts with an ill-formed one; `bad` is then the length of its maximal
// subpart (at least 1).
std::size_t utf8_sequence(std::string_view s, std::size_t& bad) noexcept {
  // Reads s[0] unchecked, so `s` must not be empty; both callers test that in their loop
  // condition.
  const auto b0 = static_cast<unsigned char>(s[0]);
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    // Below 90 the sequence would be overlong; after F4, a second byte above 8F would pass
    // U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) return 0;
    // The narrowed range applies to the second byte only; later ones take the full 80 to BF.
    lo = 0x80;
    hi = 0xBF;
    // For E2 82 41 the loop fails at 41 with `bad` = 2, so 41 is read again as a character of its
    // own.
    bad = i + 1;
  }
  return need + 1;
}

}  // namespace

namespace {

void append_escape(std::string& out, unsigned char b) {
  const char escape[3] = {'%', hex_upper[b >> 4], hex_upper[b & 0x0F]};
  out.append(escape, 3);
}

// Appends `text` to `out`, the bytes of the set in `mask` percent-encoded.
// Bytes kept as they are are appended in runs.
void encode(std::string& out, std::string_view text, unsigned mask) {
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const auto care = [&](std::size_t k) -> unsigned { return detail::encode_set_bits[data[k]] & mask; };
  std::size_t start = 0, i = 0;
  for (;;) {
    // OPTIMIZATION: eight bytes at a time, with one branch, while none of
    // them is encoded (most bytes of an address).
    while (i + 8 <= n && (care(i) | care(i + 1) | care(i + 2) | care(i + 3) | care(i + 4) |
                          care(i + 5) | care(i + 6) | care(i + 7)) == 0)
      i += 8;
    while (i < n && care(i) == 0) ++i;
    if (i == n) break;
    out.append(text.data() + start, i - start);
    append_escape(out, data[i]);
    start = ++i;
  }
  out.append(text.data() + start, i - start);
}

}  // namespace

void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus) {
  const unsigned mask = 1u << static_cast<unsigned>(set);
  if (!space_as_plus) {
    encode(out, text, mask);
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Tested before the mask, so a space becomes '+' even with c0_control, which does not contain
    // it.
    const bool plus = b == ' ';
    if (!plus && (detail::encode_set_bits[b] & mask) == 0) continue;
    out.append(text.data() + start, i - start);
    start = i + 1;
    if (plus) {
      out += '+';
    } else {
      append_escape(out, b);
    }
  }
  out.append(text.data() + start, text.size() - start);
}

std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus) {
  std::string out;
  out.reserve(text.size());
  percent_encode_append(out, text, set, space_as_plus);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' too close to the end, as in "%4", fails the length test and is kept literally.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, 'A'. Output is not scanned again, so "%2541" becomes "%41".
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string utf8_sanitize(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  while (!bytes.empty()) {
    std::size_t bad = 1;
    if (const auto n = utf8_sequence(bytes, bad)) {
      out.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    } else {
      out += "\xEF\xBF\xBD";
      // `bad` is at least 1, so the loop always advances.
      bytes.remove_prefix(bad);
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) noexcept {
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // OPTIMIZATION: ASCII eight bytes at a time; only the other sequences
    // are decoded.
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, data + i, 8);
      if ((word & 0x8080808080808080u) != 0) break;
    }
    while (i < n && static_cast<unsigned char>(data[i]) < 0x80) ++i;
    if (i == n) break;
    std::size_t bad = 1;
    const auto length = utf8_sequence(bytes.substr(i), bad);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace talvo::url
