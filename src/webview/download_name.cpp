#include "webview/download_name.hpp"

namespace talvo::webview::downloads {
namespace {

// A file name longer than this (bytes) is cut, keeping its extension.
constexpr std::size_t max_name = 200;

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (const char c : suggested) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
    name += c;
  }
  const auto first = name.find_first_not_of(". ");
  name.erase(0, first == std::string::npos ? name.size() : first);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.size() > max_name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : std::string();
    name = name.substr(0, max_name - ext.size());
    // Never cut inside a UTF-8 sequence.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
    if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
    name += ext;
  }
  return name.empty() ? std::string("download") : name;
}

std::optional<std::string> unique_path(std::string_view folder, std::string_view suggested, const Exists& exists) {
  const std::string name = safe_file_name(suggested);
  std::string base(folder);
  if (base.empty() || base.back() != '/') base += '/';
  if (!exists(base + name)) return base + name;
  // "archive.tar.gz" becomes "archive (1).tar.gz"; the stem ends at the
  // first dot that is not the first character.
  const auto dot = name.find('.', 1);
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  for (int n = 1; n <= 9999; ++n) {
    std::string candidate = base + stem + " (" + std::to_string(n) + ")" + ext;
    if (!exists(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace talvo::webview::downloads
