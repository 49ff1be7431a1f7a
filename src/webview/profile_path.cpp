/*
 * Builds the profile folder's path and lists the folders leading to it, parents first, so that
 * they can be created in that order. It works on text alone and never touches the disk.
 */
#include "webview/profile_path.hpp"

namespace talvo::webview::folders {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the folders below a path's root begin: after "C:\", "\\server\share\"
// or "\\?\C:\"; 0 for a relative path.
std::size_t root_length(std::wstring_view path) {
  if (path.starts_with(LR"(\\?\)")) {
    const std::wstring_view rest = path.substr(4);
    // 7 is the four-character prefix plus "C:\".
    return rest.size() >= 3 && rest[1] == L':' && is_separator(rest[2]) ? 7 : 0;
  }
  if (path.size() >= 3 && path[1] == L':' && is_separator(path[2])) return 3;
  if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      // The second separator after the leading pair ends the share name, so the root of
      // "\\server\share\a" stops just before "a".
      if (is_separator(path[i]) && ++separators == 2) return i + 1;
    }
    return path.size();
  }
  return 0;
}

}  // namespace

std::optional<std::wstring> windows_profile_folder(const std::optional<std::wstring>& local_app_data,
                                                   std::wstring_view identifier) {
  if (!local_app_data) return std::nullopt;
  std::wstring folder = *local_app_data;
  if (!folder.empty() && !is_separator(folder.back())) folder += L'\\';
  folder += identifier;
  return folder;
}

std::vector<std::wstring> folder_chain(std::wstring_view folder) {
  std::vector<std::wstring> chain;
  std::size_t at = root_length(folder);
  for (;;) {
    while (at < folder.size() && !is_separator(folder[at])) ++at;
    // Skips the empty piece before a leading separator. "C:\a\b" starts at 3 and gives "C:\a",
    // then "C:\a\b".
    if (at > 0) chain.emplace_back(folder.substr(0, at));
    if (at >= folder.size()) return chain;
    ++at;
  }
}

}  // namespace talvo::webview::folders
