/*
 * Checks and reads header values, shortens parser messages and resolves page addresses for the
 * readers of invocations. The functions do not depend on each other, and only page_address keeps
 * state: one text and its URL per thread.
 */
#include "bridge/text.hpp"

#include <algorithm>
#include <charconv>

#include "base/ascii.hpp"

namespace talvo::bridge {

bool is_visible_text(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 32 && u <= 126);
  });
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  // from_chars accepts no plus sign, so one is dropped; "+" alone and "++1" then fail the digit
  // test.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, ascii::is_digit)) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

const std::string* find_header(std::span<const std::pair<std::string, std::string>> headers,
                               std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (ascii::equals_ignoring_case(key, name)) return &value;
  }
  return nullptr;
}

std::string parser_failure(std::string_view parser_message) {
  // The parser's own words come first; what it quotes follows one of these.
  for (const std::string_view quote : {std::string_view("; last read: '"), std::string_view(" parsing '")}) {
    // Everything from the match on is dropped: "syntax error; last read: 'x'; expected end"
    // becomes "syntax error".
    if (const auto at = parser_message.find(quote); at != std::string_view::npos) {
      parser_message = parser_message.substr(0, at);
    }
  }
  return std::string(parser_message);
}

std::optional<url::Url> page_address(std::string_view text) {
  thread_local std::string last_text;
  thread_local std::optional<url::Url> last_url;
  // A failed parse leaves the kept pair as it was, so a bad text is parsed again each time, and
  // the last good address stays ready.
  if (!last_url || text != last_text) {
    auto parsed = url::parse(text);
    if (!parsed) return std::nullopt;
    last_text = text;
    last_url = std::move(*parsed);
  }
  return last_url;
}

std::size_t code_point_count(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace talvo::bridge
