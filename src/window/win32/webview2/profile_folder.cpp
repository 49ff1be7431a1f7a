/*
 * Finds the folder named by the identifier under the user's local application data and creates it
 * if needed. The result has three forms: the path, an empty optional when the base folder is
 * unknown, or an error when creation fails.
 */
#include "window/win32/webview2/profile_folder.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "window/win32/webview2/text.hpp"

namespace talvo::win32::wv2 {
namespace {

std::optional<std::wstring> local_app_data() {
  PWSTR path = nullptr;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path);
  std::optional<std::wstring> out;
  if (SUCCEEDED(hr) && path) out = std::wstring(path);
  // Freed on failure too; CoTaskMemFree accepts null. The text has been copied by now.
  CoTaskMemFree(path);
  return out;
}

// The file-system error as the OS describes it, with its code.
Error io_error(const std::error_code& ec) {
  std::string message = ec.message();
  message += " (os error ";
  message += std::to_string(ec.value());
  message += ')';
  return Error(ErrorKind::io, std::move(message), ec.value());
}

}  // namespace

Result<std::optional<std::wstring>> prepare_profile_folder(std::string_view identifier) {
  const std::optional<std::wstring> base = local_app_data();
  if (!base) return std::optional<std::wstring>();
  const std::filesystem::path folder = std::filesystem::path(*base) / widen(identifier);
  std::error_code ec;
  // A folder whose metadata cannot be read is made, with its parents.
  if (!std::filesystem::exists(folder, ec)) {
    ec.clear();
    std::filesystem::create_directories(folder, ec);
    // The error code decides, since create_directories also returns false when the folder already
    // exists.
    if (ec) return std::unexpected(io_error(ec));
  }
  return std::optional<std::wstring>(folder.wstring());
}

}  // namespace talvo::win32::wv2
