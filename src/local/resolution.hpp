// From a request path of the local origin to a document: the cleaned name,
// the candidate keys, the MIME type and, for HTML, the completed policy.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local/csp.hpp"
#include "local/document_table.hpp"

namespace talvo::local {

struct ResolvedDocument {
  std::vector<std::uint8_t> bytes;
  std::string mime_type;
  std::optional<std::string> policy;  // the Content-Security-Policy value
  // Only from resolve_with_prepared_header: the value is the prepared
  // policy's header(), not copied into `policy`.
  bool prepared_policy = false;
};

// "%" and two hex digits become that byte (any other "%" stays); the
// bytes are then read as UTF-8 with replacement.
std::string percent_decode(std::string_view path);

// One trailing "/" removed, percent-decoded, one leading "/" removed;
// "index.html" when nothing is left.
std::string cleaned_name(std::string_view path);

// The keys tried in order: N, N.html, N/index.html, index.html.
std::array<std::string, 4> candidate_keys(std::string_view name);

// The document for `path`, or the failure text ("asset not found: " and the
// cleaned name). HTML documents are completed by `policy` when there is one.
std::expected<ResolvedDocument, std::string> resolve(const DocumentTable& table, std::string_view path,
                                                     const PreparedPolicy* policy,
                                                     const NonceSource& nonce = random_nonce);
// resolve(), except that a document answered with `policy`'s header()
// unchanged gets no copy of it: `prepared_policy` is set instead, so that a
// caller that has the header laid out already makes nothing new.
std::expected<ResolvedDocument, std::string> resolve_with_prepared_header(const DocumentTable& table,
                                                                          std::string_view path,
                                                                          const PreparedPolicy* policy,
                                                                          const NonceSource& nonce);
// The same with a policy text, prepared for this one call.
std::expected<ResolvedDocument, std::string> resolve(const DocumentTable& table, std::string_view path,
                                                     const std::optional<std::string>& policy,
                                                     const NonceSource& nonce = random_nonce);

}  // namespace talvo::local
