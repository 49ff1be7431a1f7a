// The table of documents the executable carries: Brotli streams by document
// key, and the CSP hash entries that apply to them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace talvo::local {

enum class HashKind { script, style };

// A ready-made CSP source expression (such as 'sha256-...') appended as it
// is to the script-src or style-src directive of a document's policy.
struct CspHashEntry {
  HashKind kind;
  std::string_view source;
};

// The read-only documents of a web view's local origin, behind an interface
// so that the application context holds whichever table it was given.
class DocumentTable {
 public:
  DocumentTable() = default;
  DocumentTable(const DocumentTable&) = delete;
  DocumentTable& operator=(const DocumentTable&) = delete;
  virtual ~DocumentTable() = default;

  // The document's bytes; nothing when the key is absent or its stored
  // form cannot be read. Keys compare exactly and case-sensitively.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // The global entries followed by the key's own.
  [[nodiscard]] virtual std::vector<CspHashEntry> hash_entries(std::string_view key) const = 0;
  // Run once when the application is ready; compiled-in tables need nothing.
  virtual void prepare() const {}
};

// One entry of a compressed table.
struct CompressedDocument {
  std::string_view key;
  std::span<const std::uint8_t> stream;  // Brotli (RFC 7932)
  std::span<const CspHashEntry> hashes;
};

// A table over constant Brotli streams, decoded anew on every get().
class CompressedDocumentTable final : public DocumentTable {
 public:
  // `documents` must be sorted by key in byte order, with no key twice;
  // both spans must outlive the table.
  CompressedDocumentTable(std::span<const CompressedDocument> documents,
                          std::span<const CspHashEntry> global_hashes);

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  [[nodiscard]] std::vector<CspHashEntry> hash_entries(std::string_view key) const override;

  // The stored entry of `key`, or nullptr.
  [[nodiscard]] const CompressedDocument* find(std::string_view key) const;

 private:

  std::span<const CompressedDocument> documents_;
  std::span<const CspHashEntry> global_hashes_;
};

// The documents compiled into the executable from bootstrap/.
const DocumentTable& embedded_documents();

}  // namespace talvo::local
