// Test-only document tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "local/document_table.hpp"

namespace talvo::local::testing {

inline std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

inline std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

using Documents = std::map<std::string, std::string, std::less<>>;

// Plain documents by key, without compression.
class PlainTable final : public DocumentTable {
 public:
  explicit PlainTable(Documents documents = {},
                      std::vector<CspHashEntry> hashes = {})
      : documents_(std::move(documents)), hashes_(std::move(hashes)) {}

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    const auto it = documents_.find(key);
    if (it == documents_.end()) return std::nullopt;
    return bytes_of(it->second);
  }
  [[nodiscard]] std::vector<CspHashEntry> hash_entries(std::string_view) const override { return hashes_; }

 private:
  Documents documents_;
  std::vector<CspHashEntry> hashes_;
};

// Another table, with every key asked for noted in order.
class RecordingTable final : public DocumentTable {
 public:
  explicit RecordingTable(const DocumentTable& inner) : inner_(inner) {}

  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    keys.emplace_back(key);
    return inner_.get(key);
  }
  [[nodiscard]] std::vector<CspHashEntry> hash_entries(std::string_view key) const override {
    return inner_.hash_entries(key);
  }

  mutable std::vector<std::string> keys;

 private:
  const DocumentTable& inner_;
};

}  // namespace talvo::local::testing
