#include "webview/webview2/profile_folder.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "sys/win32/text.hpp"

namespace talvo::webview2 {

using namespace talvo::sys::win32;  // handles, wide text, system texts
namespace {

std::optional<std::wstring> local_app_data() {
  PWSTR path = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::optional<std::wstring> out;
  if (SUCCEEDED(hr) && path) out = std::wstring(path);
  CoTaskMemFree(path);
  return out;
}

// The system's description of a Win32 error, with its code.
Error io_error(DWORD code) {
  std::string message = system_message(code);
  message += " (os error ";
  message += std::to_string(code);
  message += ')';
  return Error(ErrorKind::io, std::move(message), static_cast<long>(code));
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the folders below a path's root begin: after "C:\", "\\server\share\"
// or "\\?\C:\"; 0 for a relative path.
std::size_t root_length(std::wstring_view path) {
  if (path.starts_with(LR"(\\?\)")) {
    const std::wstring_view rest = path.substr(4);
    return rest.size() >= 3 && rest[1] == L':' && is_separator(rest[2]) ? 7 : 0;
  }
  if (path.size() >= 3 && path[1] == L':' && is_separator(path[2])) return 3;
  if (path.size() > 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      if (is_separator(path[i]) && ++separators == 2) return i + 1;
    }
    return path.size();
  }
  return 0;
}

}  // namespace

Result<void> make_folder(const std::wstring& folder) {
  // A folder whose metadata can be read is there already.
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return {};
  // Each missing folder from the root down; one that exists (or appears
  // meanwhile) is passed, any other failure is the answer.
  std::size_t at = root_length(folder);
  for (;;) {
    while (at < folder.size() && !is_separator(folder[at])) ++at;
    const std::wstring prefix = folder.substr(0, at);
    if (!prefix.empty() && !CreateDirectoryW(prefix.c_str(), nullptr)) {
      const DWORD code = GetLastError();
      const bool there = code == ERROR_ALREADY_EXISTS ||
                         (code == ERROR_ACCESS_DENIED && GetFileAttributesW(prefix.c_str()) != INVALID_FILE_ATTRIBUTES);
      if (!there) return std::unexpected(io_error(code));
    }
    if (at >= folder.size()) return {};
    ++at;
  }
}

Result<std::optional<std::wstring>> prepare_profile_folder(std::string_view identifier) {
  const std::optional<std::wstring> base = local_app_data();
  if (!base) return std::optional<std::wstring>();
  std::wstring folder = *base;
  if (!folder.empty() && !is_separator(folder.back())) folder += L'\\';
  folder += widen(identifier);
  if (auto made = make_folder(folder); !made) return std::unexpected(made.error());
  return std::optional<std::wstring>(std::move(folder));
}

}  // namespace talvo::webview2
