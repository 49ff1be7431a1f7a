// Percent-encoding and UTF-8 helpers of the WHATWG URL Standard ("Percent-
// encoded bytes"), shared by the URL parser and by code that builds or reads
// URL components.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvo::url {

// The percent-encode sets; from the query set on, each is a superset of the
// one before it.
enum class EncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,  // application/x-www-form-urlencoded
};

namespace detail {

// The sets as the URL Standard words them, each in terms of the one it
// extends. Only used to build the table below at compile time.
constexpr bool defined_in_set(unsigned char b, EncodeSet set) noexcept {
  // C0 control percent-encode set: C0 controls and everything above '~'.
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    default:
      break;
  }
  // query set
  if (b == ' ' || b == '"' || b == '#' || b == '<' || b == '>') return true;
  if (set == EncodeSet::query) return false;
  if (set == EncodeSet::special_query) return b == '\'';
  // path set
  if (b == '?' || b == '^' || b == '`' || b == '{' || b == '}') return true;
  if (set == EncodeSet::path) return false;
  // userinfo set
  if (b == '/' || b == ':' || b == ';' || b == '=' || b == '@' || (b >= '[' && b <= ']') ||
      b == '|')
    return true;
  if (set == EncodeSet::userinfo) return false;
  // component set
  if ((b >= '$' && b <= '&') || b == '+' || b == ',') return true;
  if (set == EncodeSet::component) return false;
  // application/x-www-form-urlencoded set
  return b == '!' || (b >= '\'' && b <= ')') || b == '~';
}

static_assert(static_cast<unsigned>(EncodeSet::form_urlencoded) < 8, "one bit per set in a byte");

// OPTIMIZATION: one bit per set for every byte, so that the test in the
// encoding loops is a load and a mask instead of a chain of comparisons.
inline constexpr std::array<std::uint8_t, 256> encode_set_bits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned s = 0; s <= static_cast<unsigned>(EncodeSet::form_urlencoded); ++s) {
      if (defined_in_set(static_cast<unsigned char>(b), static_cast<EncodeSet>(s)))
        bits[b] = static_cast<std::uint8_t>(bits[b] | (1u << s));
    }
  }
  return bits;
}();

}  // namespace detail

// Whether `byte` is in `set`. Bytes 0x80 and above are in every set, so
// UTF-8 text is encoded byte by byte.
[[nodiscard]] constexpr bool in_encode_set(unsigned char byte, EncodeSet set) noexcept {
  return ((detail::encode_set_bits[byte] >> static_cast<unsigned>(set)) & 1u) != 0;
}

// UTF-8 percent-encode: appends `text` to `out`, each byte in `set` as %XX
// (upper-case hex). With `space_as_plus`, a space becomes "+".
void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus = false);
[[nodiscard]] std::string percent_encode(std::string_view text, EncodeSet set,
                                         bool space_as_plus = false);

// Percent-decode: every %XX with two hex digits becomes its byte; anything
// else is kept as it is. The result may be any byte sequence.
[[nodiscard]] std::string percent_decode(std::string_view text);

// UTF-8 decode without BOM, re-encoded: every ill-formed sequence becomes
// U+FFFD (one per maximal subpart, as the Encoding Standard's decoder does).
[[nodiscard]] std::string utf8_sanitize(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

}  // namespace talvo::url
