/*
 * Completes a content security policy for one text: nonce placeholders in the text become fresh
 * numbers, and the policy gains the same numbers together with the given hashes. PreparedPolicy
 * parses and renders the policy once; complete returns that rendering when there is nothing to add
 * and otherwise extends a copy, so one prepared policy can serve many texts. The text is edited in
 * place, and the returned header belongs with the edited text.
 */
#include "local/csp.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/ascii.hpp"
#include "local/nonce_placeholders.hpp"
#include "sys/random.hpp"

namespace talvo::local {
namespace {

std::string decimal(std::uint64_t value) {
  // The largest 64-bit value, 18446744073709551615, has exactly 20 digits, so to_chars cannot run
  // out of room.
  std::array<char, 20> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), end);
}

// Replaces each occurrence of `placeholder`, scanning forward past each
// replacement, and returns the nonces in document order.
Result<std::vector<std::string>> replace_placeholders(std::string& text, std::string_view placeholder,
                                                      const NonceSource& nonce) {
  std::vector<std::string> nonces;
  std::size_t at = 0;
  while ((at = text.find(placeholder, at)) != std::string::npos) {
    auto value = nonce();
    // Earlier placeholders are already replaced at this point, so after a failure the text is
    // partly edited and has no matching policy.
    if (!value) return std::unexpected(value.error());
    std::string digits = decimal(*value);
    text.replace(at, placeholder.size(), digits);
    at += digits.size();
    nonces.push_back(std::move(digits));
  }
  return nonces;
}

}  // namespace

DirectiveMap DirectiveMap::parse(std::string_view policy) {
  DirectiveMap map;
  std::size_t start = 0;
  while (start <= policy.size()) {
    // After the last ";" find gives npos, which min turns into the policy's size; `start` then
    // becomes size + 1 and ends the loop.
    const std::size_t end = std::min(policy.find(';', start), policy.size());
    const std::string_view piece = ascii::trim(policy.substr(start, end - start));
    start = end + 1;
    // NOTE: an empty piece (as after a final ";") names no directive, as in
    // CSP's "parse a serialized CSP"; keeping it would render a stray space.
    if (piece.empty()) continue;
    Directive directive;
    std::size_t token = 0;
    for (;;) {
      const std::size_t space = piece.find(' ', token);
      // For the last part `space` is npos, and substr cuts the huge count down to what is left.
      const std::string_view part = piece.substr(token, space - token);
      if (token == 0) {
        directive.name = part;
      } else {
        directive.sources.emplace_back(part);
      }
      if (space == std::string_view::npos) break;
      token = space + 1;
    }
    // std::move is only a cast here, so directive.name is still whole when the lookup reads it;
    // its content moves in the assignment afterwards.
    map[directive.name] = std::move(directive);
  }
  return map;
}

Directive& DirectiveMap::operator[](std::string_view name) {
  const auto it = std::ranges::find(directives_, name, &Directive::name);
  if (it != directives_.end()) return *it;
  // New names go to the end, so render lists directives in the order in which they were first
  // added.
  return directives_.emplace_back(Directive{std::string(name), {}});
}

const Directive* DirectiveMap::find(std::string_view name) const {
  const auto it = std::ranges::find(directives_, name, &Directive::name);
  return it == directives_.end() ? nullptr : &*it;
}

std::string DirectiveMap::render() const {
  std::string out;
  for (const auto& directive : directives_) {
    if (!out.empty()) out += "; ";
    out += directive.name;
    for (const auto& source : directive.sources) {
      out += ' ';
      out += source;
    }
  }
  return out;
}

Result<std::uint64_t> random_nonce() {
  std::array<std::uint8_t, 8> bytes{};
  if (auto filled = sys::fill_random(bytes); !filled) return std::unexpected(filled.error());
  std::uint64_t value = 0;
  // The first byte ends up lowest: 01 02 followed by zeros gives 0x0201, or 513.
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

PreparedPolicy::PreparedPolicy(std::string_view policy)
    : map_(DirectiveMap::parse(policy)), header_(map_.render()) {}

bool PreparedPolicy::adds_to(std::string_view text, std::span<const CspHashEntry> hashes) noexcept {
  return !hashes.empty() || text.find(script_nonce_placeholder) != std::string_view::npos ||
         text.find(style_nonce_placeholder) != std::string_view::npos;
}

Result<std::string> PreparedPolicy::complete(std::string& text, std::span<const CspHashEntry> hashes,
                                             const NonceSource& nonce) const {
  // Leaves the text untouched and draws no nonce.
  if (!adds_to(text, hashes)) return header_;
  DirectiveMap map = map_;
  struct Kind {
    HashKind kind;
    std::string_view directive;
    std::string_view placeholder;
  };
  constexpr std::array kinds = {Kind{HashKind::script, "script-src", script_nonce_placeholder},
                                Kind{HashKind::style, "style-src", style_nonce_placeholder}};
  for (const auto& kind : kinds) {
    auto nonces = replace_placeholders(text, kind.placeholder, nonce);
    if (!nonces) return std::unexpected(nonces.error());
    const bool has_entry = std::ranges::any_of(hashes, [&](const CspHashEntry& e) { return e.kind == kind.kind; });
    // A directive must not be created without need: once script-src exists, default-src no longer
    // governs scripts, and likewise for styles.
    if (nonces->empty() && !has_entry) continue;
    auto& sources = map[kind.directive].sources;
    // A directive created here starts empty, and 'self' keeps files of the page's own origin
    // allowed beside the nonces and hashes.
    if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
    // With the policy "default-src 'self'" and one script placeholder that drew 513, the result is
    // "default-src 'self'; script-src 'self' 'nonce-513'".
    for (const auto& value : *nonces) sources.push_back("'nonce-" + value + "'");
    for (const auto& entry : hashes) {
      if (entry.kind == kind.kind) sources.emplace_back(entry.source);
    }
  }
  return map.render();
}

Result<std::string> complete_policy(std::string_view policy, std::string& text, std::span<const CspHashEntry> hashes,
                                    const NonceSource& nonce) {
  // Parses and renders the policy anew on each call; a PreparedPolicy kept by the caller saves
  // that for repeated use.
  return PreparedPolicy(policy).complete(text, hashes, nonce);
}

}  // namespace talvo::local
