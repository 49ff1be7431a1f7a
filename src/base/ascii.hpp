// ASCII text rules that protocols and formats define over bytes, whatever
// the locale: the <cctype> functions follow the C locale of the moment and
// take int, so every reader of URLs, headers and policies uses these.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvo::ascii {

[[nodiscard]] constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_upper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
[[nodiscard]] constexpr bool is_lower(char c) noexcept { return c >= 'a' && c <= 'z'; }
[[nodiscard]] constexpr bool is_alpha(char c) noexcept { return is_upper(c) || is_lower(c); }
[[nodiscard]] constexpr bool is_alphanumeric(char c) noexcept { return is_alpha(c) || is_digit(c); }

// The value of a hexadecimal digit (either case), or -1 for any other byte.
[[nodiscard]] constexpr int hex_value(char c) noexcept {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[nodiscard]] constexpr char to_lower(char c) noexcept { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
[[nodiscard]] constexpr char to_upper(char c) noexcept { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal after lower-casing ASCII letters; other bytes compare as they are.
[[nodiscard]] constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

// ASCII whitespace: tab, line feed, form feed, carriage return, space.
[[nodiscard]] constexpr bool is_whitespace(char c) noexcept {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
// HTTP whitespace: tab, line feed, carriage return, space (no form feed).
[[nodiscard]] constexpr bool is_http_whitespace(char c) noexcept { return c != '\f' && is_whitespace(c); }

// `text` without the leading and trailing bytes for which `is_space` holds.
template <typename Predicate>
[[nodiscard]] constexpr std::string_view trim(std::string_view text, Predicate is_space) noexcept {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}
[[nodiscard]] constexpr std::string_view trim(std::string_view text) noexcept { return trim(text, is_whitespace); }
[[nodiscard]] constexpr std::string_view trim_http_whitespace(std::string_view text) noexcept {
  return trim(text, is_http_whitespace);
}

}  // namespace talvo::ascii
