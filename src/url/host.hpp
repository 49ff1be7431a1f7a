// The host parser of the WHATWG URL Standard ("Host parsing") and its pieces.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace talvo::url {

// The host parser: `input` is the host as written (percent-encoded, UTF-8);
// `is_opaque` is true for non-special schemes.
[[nodiscard]] std::expected<Host, ParseError> parse_host(std::string_view input, bool is_opaque);

[[nodiscard]] std::optional<Ipv6> parse_ipv6(std::string_view input);
[[nodiscard]] std::optional<Ipv4> parse_ipv4(std::string_view input);
[[nodiscard]] bool ends_in_a_number(std::string_view input);

// The host serializer, appending to `out`.
void append_serialized_host(std::string& out, const Host& host);

// Domain to ASCII with beStrict = false.
[[nodiscard]] std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace talvo::url
