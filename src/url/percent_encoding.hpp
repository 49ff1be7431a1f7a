// Percent-encoding and UTF-8 helpers of the WHATWG URL Standard ("Percent-
// encoded bytes"), shared by the URL parser and by code that builds or reads
// URL components.
#pragma once

#include <array>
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

// Whether `byte` is in `set`. Bytes 0x80 and above are in every set, so
// UTF-8 text is encoded byte by byte.
[[nodiscard]] bool in_encode_set(unsigned char byte, EncodeSet set) noexcept;

// UTF-8 percent-encode: appends `text` to `out`, each byte in `set` as %XX
// (upper-case hex). With `space_as_plus`, a space becomes "+".
void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus = false);
// The same for the longest prefix of `text` that has no byte `b` with
// `stop[b]`; returns that prefix's length.
std::size_t percent_encode_append_until(std::string& out, std::string_view text, EncodeSet set,
                                        const std::array<bool, 256>& stop);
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
