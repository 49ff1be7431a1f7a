// The tests' stand-in for Microsoft's Evergreen WebView2 bootstrapper: it
// installs the stand-in runtime (carried as a resource) for the user who
// runs it, as the real one does without elevation: a version folder under
// %LOCALAPPDATA%\Microsoft\EdgeWebView\Application with msedgewebview2.exe
// and EBWebView\x64\EmbeddedBrowserWebView.dll, named by the updater's
// values of the stable channel in the user's hive. Every run appends its
// command line to C:\talvo-bootstrapper-runs.txt, where the tests count it.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <string>

namespace {

constexpr wchar_t version[] = L"143.0.3650.58";
constexpr wchar_t stable_id[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr int runtime_dll_resource = 1;

bool write_file(const std::wstring& path, const void* data, DWORD size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, data, size, &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

void record_run() {
  HANDLE file = CreateFileW(L"C:\\talvo-bootstrapper-runs.txt", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring line = std::wstring(GetCommandLineW()) + L"\r\n";
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size() - 1), &written, nullptr);
  CloseHandle(file);
}

bool set_value(const std::wstring& key, const wchar_t* name, const std::wstring& data) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  const bool ok =
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
  RegCloseKey(handle);
  return ok;
}

int install() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(runtime_dll_resource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const void* dll = loaded ? LockResource(loaded) : nullptr;
  if (!dll) return 2;
  wchar_t* local = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local))) return 3;
  const std::wstring folder = std::wstring(local) + L"\\Microsoft\\EdgeWebView\\Application\\" + version;
  CoTaskMemFree(local);
  const std::wstring dll_folder = folder + L"\\EBWebView\\x64";
  if (SHCreateDirectoryExW(nullptr, dll_folder.c_str(), nullptr) != ERROR_SUCCESS &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    return 4;
  }
  if (!write_file(dll_folder + L"\\EmbeddedBrowserWebView.dll", dll, SizeofResource(nullptr, found))) return 5;
  // The browser process's file: discovery asks only that it is there.
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  if (!CopyFileW(self.c_str(), (folder + L"\\msedgewebview2.exe").c_str(), FALSE)) return 6;
  const std::wstring updater = L"Software\\Microsoft\\EdgeUpdate\\";
  if (!set_value(updater + L"ClientState\\" + stable_id, L"EBWebView", folder)) return 7;
  if (!set_value(updater + L"Clients\\" + stable_id, L"pv", version)) return 8;
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  record_run();
  return install();
}
