// The installer's custom action: when the program would find no WebView2
// runtime, fetch Microsoft's Evergreen bootstrapper and let it install the
// runtime for this user, silently. The install itself never fails here:
// every outcome is written to the installer's log, and a program that still
// finds no runtime explains that itself when it starts.
#include <windows.h>
// after windows.h
#include <msi.h>
#include <msiquery.h>

#include <array>
#include <cstdint>
#include <string>

#include "installer/bootstrapper.hpp"
#include "installer/win32/fetch.hpp"
#include "sys/random.hpp"
#include "sys/win32/text.hpp"
#include "webview/webview2/builtin_loader.hpp"

namespace talvo::installer::win32 {
namespace {

constexpr wchar_t action_name[] = L"InstallWebView2Runtime";

class Session {
 public:
  explicit Session(MSIHANDLE install) : install_(install) {}

  // One line in the installer's log. The text goes in as a field, not as
  // the record's template, so that brackets in it are not read as
  // installer properties.
  void log(std::wstring_view text) const {
    const std::wstring line = L"WebView2 runtime: " + std::wstring(text);
    PMSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"[1]");
    MsiRecordSetStringW(record, 1, line.c_str());
    MsiProcessMessage(install_, INSTALLMESSAGE_INFO, record);
  }
  void log(std::string_view text) const { log(sys::win32::widen(text)); }

  // The installer's progress text, for as long as this step runs.
  void progress(std::wstring_view text) const {
    const std::wstring description(text);
    PMSIHANDLE record = MsiCreateRecord(3);
    MsiRecordSetStringW(record, 1, action_name);
    MsiRecordSetStringW(record, 2, description.c_str());
    MsiRecordSetStringW(record, 3, L"");
    MsiProcessMessage(install_, INSTALLMESSAGE_ACTIONSTART, record);
  }

 private:
  MSIHANDLE install_;
};

// A folder of the installer's own under the user's temporary folder, and
// everything in it, removed with its owner.
class DownloadFolder {
 public:
  static Result<DownloadFolder> make() {
    std::array<wchar_t, MAX_PATH + 1> temp{};
    const DWORD n = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    if (n == 0 || n >= temp.size()) {
      return std::unexpected(Error(ErrorKind::os, "the user's temporary folder is unknown", long(GetLastError())));
    }
    std::array<std::uint8_t, 8> random{};
    if (auto filled = sys::fill_random(random); !filled) return std::unexpected(filled.error());
    DownloadFolder folder(std::wstring(temp.data(), n) + download_folder_name(random));
    // A new folder, never one that is already there.
    if (!CreateDirectoryW(folder.path_.c_str(), nullptr)) {
      const DWORD code = GetLastError();
      folder.path_.clear();
      return std::unexpected(
          Error(ErrorKind::os, "no folder for the download: " + sys::win32::system_message(code), long(code)));
    }
    return folder;
  }
  DownloadFolder(DownloadFolder&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
  DownloadFolder& operator=(DownloadFolder&&) = delete;
  DownloadFolder(const DownloadFolder&) = delete;
  DownloadFolder& operator=(const DownloadFolder&) = delete;
  ~DownloadFolder() {
    if (path_.empty()) return;
    DeleteFileW(file().c_str());
    RemoveDirectoryW(path_.c_str());
  }

  std::wstring file() const { return path_ + L"\\" + std::wstring(bootstrapper_file_name); }

 private:
  explicit DownloadFolder(std::wstring path) : path_(std::move(path)) {}
  std::wstring path_;
};

void bring_runtime(const Session& session) {
  if (auto version = webview2::installed_runtime_version()) {
    session.log(L"version " + *version + L" is installed; nothing to fetch.");
    return;
  }
  session.log(L"none is installed; fetching Microsoft's bootstrapper from " + std::wstring(bootstrapper_link));
  session.progress(L"Downloading and installing the Microsoft Edge WebView2 Runtime");

  auto folder = DownloadFolder::make();
  if (!folder) {
    session.log("not fetched: " + folder.error().message());
    return;
  }
  const std::wstring file = folder->file();
  if (auto fetched = download(bootstrapper_link, file, bootstrapper_max_bytes); !fetched) {
    session.log("not installed: " + fetched.error().message());
    return;
  }
  auto locked = open_locked(file);
  if (!locked) {
    session.log("not installed: " + locked.error().message());
    return;
  }
  if (auto trusted = verify_signature(locked->get(), file, bootstrapper_signer); !trusted) {
    session.log("the downloaded file was deleted unrun: " + trusted.error().message());
    return;
  }
  const auto command_line = bootstrapper_command_line(file);
  if (!command_line) {
    session.log(L"not installed: the download's path cannot be quoted: " + file);
    return;
  }
  session.log(L"the bootstrapper's signature verifies; running it: " + *command_line);
  // The file stays locked until the bootstrapper has started from it.
  auto ran = run_and_wait(file, *command_line, bootstrapper_wait_ms, *locked);
  if (!ran) {
    session.log("the bootstrapper failed: " + ran.error().message());
    return;
  }
  if (*ran != 0) session.log("the bootstrapper exited with code " + std::to_string(*ran));
  if (auto version = webview2::installed_runtime_version()) {
    session.log(L"version " + *version + L" is now installed.");
  } else {
    session.log("still none is installed; the program will say so when it starts.");
  }
}

}  // namespace
}  // namespace talvo::installer::win32

// The entry the installer's CustomAction table names. It always answers
// success: the program is installed whether or not the runtime could be.
extern "C" UINT __stdcall InstallWebView2Runtime(MSIHANDLE install) {
  try {
    talvo::installer::win32::bring_runtime(talvo::installer::win32::Session(install));
  } catch (...) {
    // Out of memory at most; nothing may cross into the installer.
  }
  return ERROR_SUCCESS;
}
