/*
 * Parses semantic versions and derives the hosted client's addresses from the configured host. The
 * parser cuts the optional parts off the end of the text first, then reads exactly three numbers
 * from what is left. Malformed input gives nullopt, never a partly filled version.
 */
#include "shell/context.hpp"

#include <charconv>

#include "base/ascii.hpp"

namespace talvo::shell {
namespace {

bool is_identifier_text(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(ascii::is_alphanumeric(c) || c == '-' || c == '.')) return false;
  // Empty dot-separated identifiers are not allowed.
  return s.front() != '.' && s.back() != '.' && s.find("..") == std::string_view::npos;
}

// "0" passes; "01", "1x" and 18446744073709551616, one past the 64-bit range, do not.
std::optional<std::uint64_t> numeric_identifier(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion v;
  // The build part goes first because it may contain a dash: in "1.0.0+a-b" the dash would
  // otherwise start a pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    if (!is_identifier_text(text.substr(plus + 1))) return std::nullopt;
    v.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    if (!is_identifier_text(text.substr(dash + 1))) return std::nullopt;
    v.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = text.find('.');
    const bool last = i == 2;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto n = numeric_identifier(text.substr(0, dot));
    if (!n) return std::nullopt;
    *parts[i] = *n;
    text = last ? std::string_view{} : text.substr(dot + 1);
  }
  return v;
}

std::string service_origin(const Configuration& configuration) { return "https://" + configuration.service_host; }

std::string start_address(const Configuration& configuration) { return service_origin(configuration) + "/"; }

}  // namespace talvo::shell
