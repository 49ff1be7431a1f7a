#include "webview/webview2/profile_folder.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "sys/win32/text.hpp"
#include "webview/profile_path.hpp"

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

}  // namespace

Result<void> make_folder(const std::wstring& folder) {
  // A folder whose metadata can be read is there already.
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return {};
  // Each missing folder from the root down; one that exists (or appears
  // meanwhile) is passed, any other failure is the answer.
  for (const std::wstring& prefix : webview::folders::folder_chain(folder)) {
    if (!CreateDirectoryW(prefix.c_str(), nullptr)) {
      const DWORD code = GetLastError();
      const bool there = code == ERROR_ALREADY_EXISTS ||
                         (code == ERROR_ACCESS_DENIED && GetFileAttributesW(prefix.c_str()) != INVALID_FILE_ATTRIBUTES);
      if (!there) return std::unexpected(io_error(code));
    }
  }
  return {};
}

Result<std::optional<std::wstring>> prepare_profile_folder(std::string_view identifier) {
  std::optional<std::wstring> folder = webview::folders::windows_profile_folder(local_app_data(), widen(identifier));
  if (!folder) return folder;
  if (auto made = make_folder(*folder); !made) return std::unexpected(made.error());
  return folder;
}

}  // namespace talvo::webview2
