#include "local/resolution.hpp"

#include "local/key_rule.hpp"
#include "local/mime_rule.hpp"
#include "url/percent_encoding.hpp"

namespace talvo::local {
namespace {

std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::string percent_decode(std::string_view path) { return url::utf8_sanitize(url::percent_decode(path)); }

std::string cleaned_name(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode(path);
  if (name.empty()) return "index.html";
  if (name.front() == '/') name.erase(0, 1);
  return name;
}

std::array<std::string, 4> candidate_keys(std::string_view name) {
  const std::string n(name);
  return {document_key(n), document_key(n + ".html"), document_key(n + "/index.html"), document_key("index.html")};
}

std::expected<ResolvedDocument, std::string> resolve(const DocumentTable& table, std::string_view path,
                                                     const std::optional<std::string>& policy,
                                                     const NonceSource& nonce) {
  const std::string name = cleaned_name(path);
  for (const auto& key : candidate_keys(name)) {
    auto bytes = table.get(key);
    if (!bytes) continue;
    ResolvedDocument document;
    document.mime_type = mime_type(*bytes, name);
    if (!key.ends_with(".html")) {
      document.bytes = std::move(*bytes);
      return document;
    }
    std::string text = url::utf8_sanitize(as_text(*bytes));
    if (policy) {
      const auto hashes = table.hash_entries(key);
      auto header = complete_policy(*policy, text, hashes, nonce);
      if (!header) return std::unexpected("nonce source failed: " + header.error().message());
      document.policy = std::move(*header);
    }
    document.bytes.assign(text.begin(), text.end());
    return document;
  }
  return std::unexpected("asset not found: " + name);
}

}  // namespace talvo::local
