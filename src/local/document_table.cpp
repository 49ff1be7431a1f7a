/*
 * Looks documents up by binary search in caller-owned sorted spans and decompresses the stream of
 * a match. Both get and hash_entries go through find, so they rest on the strict key order the
 * constructor asserts.
 */
#include "local/document_table.hpp"

#include <algorithm>
#include <cassert>

#include "local/brotli_reader.hpp"

namespace talvo::local {

CompressedDocumentTable::CompressedDocumentTable(std::span<const CompressedDocument> documents,
                                                 std::span<const CspHashEntry> global_hashes)
    : documents_(documents), global_hashes_(global_hashes) {
  // greater_equal matches neighbours that are equal or descending, so one pass rejects duplicates
  // as well as disorder.
  assert(std::ranges::adjacent_find(documents_, std::ranges::greater_equal{}, &CompressedDocument::key) ==
         documents_.end());
}

const CompressedDocument* CompressedDocumentTable::find(std::string_view key) const {
  const auto it = std::ranges::lower_bound(documents_, key, {}, &CompressedDocument::key);
  // lower_bound stops at the first key not less than the wanted one: with /a and /c stored, /b
  // lands on /c.
  if (it == documents_.end() || it->key != key) return nullptr;
  return &*it;
}

std::optional<std::vector<std::uint8_t>> CompressedDocumentTable::get(std::string_view key) const {
  const auto* document = find(key);
  if (document == nullptr) return std::nullopt;
  return decode_brotli(document->stream);
}

std::vector<CspHashEntry> CompressedDocumentTable::hash_entries(std::string_view key) const {
  std::vector<CspHashEntry> entries(global_hashes_.begin(), global_hashes_.end());
  if (const auto* document = find(key)) entries.insert(entries.end(), document->hashes.begin(), document->hashes.end());
  return entries;
}

}  // namespace talvo::local
