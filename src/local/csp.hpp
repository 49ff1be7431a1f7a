// Completing a content security policy (CSP Level 3) for one HTML
// document: fresh nonces for its placeholders, 'self', and its hash entries.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "local/document_table.hpp"
#include "base/error.hpp"

namespace talvo::local {

// The policy the application configures for its local documents.
inline constexpr std::string_view default_policy = "default-src 'none'; base-uri 'none'; frame-ancestors 'none'";

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

// Directives by name, kept in the order they were first named: a later
// directive of the same name replaces the earlier one in its place.
class DirectiveMap {
 public:
  // Split at ";", trim each piece, split it at every single space: the
  // name, then its sources (two spaces in a row give an empty source).
  static DirectiveMap parse(std::string_view policy);

  // The directive, inserted with no sources when it is absent.
  Directive& operator[](std::string_view name);
  [[nodiscard]] const Directive* find(std::string_view name) const;
  [[nodiscard]] const std::vector<Directive>& directives() const noexcept { return directives_; }

  // Each directive as its name and its sources, joined by single spaces;
  // directives joined by "; ".
  [[nodiscard]] std::string render() const;

 private:
  std::vector<Directive> directives_;
};

// A fresh nonce value, or the failure of its source.
using NonceSource = std::function<Result<std::uint64_t>()>;

// 8 bytes of the OS random source, read as a little-endian number.
Result<std::uint64_t> random_nonce();

// A configured policy, read once: its directives, and its header text for
// the documents to which nothing is added (every document of this program),
// so that answering such a document neither parses nor renders anything.
class PreparedPolicy {
 public:
  explicit PreparedPolicy(std::string_view policy);

  // Replaces each occurrence of the script and style nonce placeholders in
  // `text` by its own fresh nonce (decimal) and returns the completed header
  // value: for each kind with a nonce or a hash entry, the directive
  // (script-src or style-src) gains 'self' unless it has it, the nonce
  // sources in document order, then the entries in their order.
  [[nodiscard]] Result<std::string> complete(std::string& text, std::span<const CspHashEntry> hashes,
                                             const NonceSource& nonce = random_nonce) const;

  // Whether complete() would change `text` or the header.
  [[nodiscard]] static bool adds_to(std::string_view text, std::span<const CspHashEntry> hashes) noexcept;

  // The header when nothing is added.
  [[nodiscard]] const std::string& header() const noexcept { return header_; }

 private:
  DirectiveMap map_;
  std::string header_;
};

// PreparedPolicy(policy).complete(text, hashes, nonce).
Result<std::string> complete_policy(std::string_view policy, std::string& text,
                                    std::span<const CspHashEntry> hashes, const NonceSource& nonce = random_nonce);

}  // namespace talvo::local
