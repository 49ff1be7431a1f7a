// Small text rules shared by the request and message readers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/http.hpp"
#include "url/url.hpp"

namespace talvo::bridge {

// Whether a header value holds only tab and visible ASCII (32 to 126).
bool is_visible_text(std::string_view value);

// An optional "+" and decimal digits only, within 32 bits unsigned.
std::optional<std::uint32_t> parse_u32(std::string_view text);

// The first header of that name, compared ignoring ASCII case.
const std::string* find_header(std::span<const std::pair<std::string, std::string>> headers,
                               std::string_view name);

// The JSON parser's message without the input text it quotes ("last read:
// '...'", "parsing '...'"): that text is the sender's, and may hold the
// invoke key when the key came before the fault.
std::string parser_failure(std::string_view parser_message);

// The parsed address of the page that invoked (a request's Origin, a
// message's sender), or nothing when the text is no URL. A web view's
// invocations come from the same few pages, so the last address parsed on
// this thread is kept: parsing is a pure function of the text.
std::optional<url::Url> page_address(std::string_view text);

// The number of Unicode code points in valid UTF-8.
std::size_t code_point_count(std::string_view utf8);

}  // namespace talvo::bridge
