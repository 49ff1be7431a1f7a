/*
 * Turns a request path into the document to send, with its MIME type and, for HTML, its policy
 * value. The path is cleaned into a name, the name yields up to four table keys, and the first key
 * the table holds decides the answer. HTML that is valid UTF-8 and needs nothing added to the
 * policy keeps its bytes; other HTML is rebuilt as sanitised text. Both resolve() overloads end in
 * resolve_with_prepared_header(), and no state is kept between calls.
 */
#include "local/resolution.hpp"

#include <cstring>

#include "local/key_rule.hpp"
#include "local/mime_rule.hpp"
#include "url/percent_encoding.hpp"

namespace talvo::local {
namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// url::is_valid_utf8, with the ASCII run at the start (all of a usual
// document) checked 32 bytes at a time, then 8.
bool is_utf8(std::string_view text) {
  // A byte of 0x80 or above has its top bit set, so a non-zero AND means the block is not pure
  // ASCII, whatever the byte order.
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  std::size_t at = 0;
  for (; at + 32 <= text.size(); at += 32) {
    std::uint64_t words[4];
    std::memcpy(words, text.data() + at, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & high_bits) != 0) break;
  }
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & high_bits) != 0) break;
  }
  // Everything before `at` is ASCII, so the cut never splits a character. With the first non-ASCII
  // byte at 45, the loops stop at 32 and then 40, and validation starts at 40.
  return url::is_valid_utf8(text.substr(at));
}

}  // namespace

std::string percent_decode(std::string_view path) {
  // Most paths hold no "%" and are ASCII: nothing to decode or replace.
  if (path.find('%') == std::string_view::npos && is_utf8(path)) return std::string(path);
  // Decoding comes first because a character may span several escapes: "%C3%A9" is valid UTF-8
  // only once both bytes are there.
  return url::utf8_sanitize(url::percent_decode(path));
}

std::string cleaned_name(std::string_view path) {
  // This runs before decoding and so sees only a literal "/": "/a%2F" becomes "a/", while "/a/"
  // becomes "a".
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode(path);
  if (name.empty()) return "index.html";
  if (name.front() == '/') name.erase(0, 1);
  return name;
}

namespace {

// Candidate `i` of the order N, N.html, N/index.html, index.html.
std::string candidate_key(std::string_view name, std::size_t i) {
  static constexpr std::array<std::string_view, 3> suffixes = {"", ".html", "/index.html"};
  if (i == 0) return document_key(name);
  // Must return before `suffixes` is indexed, which has no entry 3.
  if (i == 3) return document_key("index.html");
  std::string candidate;
  candidate.reserve(name.size() + suffixes[i].size());
  candidate.append(name).append(suffixes[i]);
  return document_key(candidate);
}

}  // namespace

std::array<std::string, 4> candidate_keys(std::string_view name) {
  return {candidate_key(name, 0), candidate_key(name, 1), candidate_key(name, 2), candidate_key(name, 3)};
}

std::expected<ResolvedDocument, std::string> resolve_with_prepared_header(const DocumentTable& table,
                                                                          std::string_view path,
                                                                          const PreparedPolicy* policy,
                                                                          const NonceSource& nonce) {
  const std::string name = cleaned_name(path);
  // Candidates are made one at a time: the first usually answers.
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string key = candidate_key(name, i);
    auto bytes = table.get(key);
    if (!bytes) continue;
    ResolvedDocument document;
    // Judged by the requested name, not the key that matched: "about" answered from "about.html"
    // is passed as "about".
    document.mime_type = mime_type(*bytes, name);
    if (!key.ends_with(".html")) {
      document.bytes = std::move(*bytes);
      return document;
    }
    // A view into `*bytes`, so it must not be read once they are moved into the document.
    const std::string_view decoded = as_text(*bytes);
    const auto hashes = policy ? table.hash_entries(key) : std::vector<CspHashEntry>{};
    if (is_utf8(decoded) && (!policy || !PreparedPolicy::adds_to(decoded, hashes))) {
      // The document is sent as it was decoded, with the prepared header.
      document.prepared_policy = policy != nullptr;
      document.bytes = std::move(*bytes);
      return document;
    }
    std::string text = url::utf8_sanitize(decoded);
    if (policy) {
      auto header = policy->complete(text, hashes, nonce);
      // A nonce failure ends the lookup; later candidates are not tried.
      if (!header) return std::unexpected("nonce source failed: " + header.error().message());
      document.policy = std::move(*header);
    }
    // Copied only after complete() has had `text`, so the bytes sent are the ones the policy was
    // completed for.
    document.bytes.assign(text.begin(), text.end());
    return document;
  }
  // Reached only when "index.html", the last candidate for every name, is absent too.
  return std::unexpected("asset not found: " + name);
}

std::expected<ResolvedDocument, std::string> resolve(const DocumentTable& table, std::string_view path,
                                                     const PreparedPolicy* policy, const NonceSource& nonce) {
  auto document = resolve_with_prepared_header(table, path, policy, nonce);
  if (policy != nullptr && document && document->prepared_policy) {
    document->policy = policy->header();
    // Cleared because the header is now in `policy`; callers of resolve() never see the flag set.
    document->prepared_policy = false;
  }
  return document;
}

std::expected<ResolvedDocument, std::string> resolve(const DocumentTable& table, std::string_view path,
                                                     const std::optional<std::string>& policy,
                                                     const NonceSource& nonce) {
  if (!policy) return resolve(table, path, static_cast<const PreparedPolicy*>(nullptr), nonce);
  const PreparedPolicy prepared(*policy);
  // `prepared` may end with this call, since the result holds its own copy of the header.
  return resolve(table, path, &prepared, nonce);
}

}  // namespace talvo::local
