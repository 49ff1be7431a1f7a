#include "installer/win32/fetch.hpp"

#include <softpub.h>
#include <wincrypt.h>
#include <winhttp.h>
#include <wintrust.h>

#include <array>
#include <string>
#include <vector>

#include "sys/win32/text.hpp"

namespace talvo::installer::win32 {
namespace {

using sys::win32::Handle;

struct CloseInternetFn {
  void operator()(HINTERNET h) const noexcept { WinHttpCloseHandle(h); }
};
using InternetHandle = sys::win32::UniqueHandle<HINTERNET, CloseInternetFn>;

// WinHTTP's error codes carry no system text; the ones a user meets.
std::string winhttp_text(DWORD code) {
  struct Known {
    DWORD code;
    const char* text;
  };
  static constexpr Known known[] = {
      {ERROR_WINHTTP_TIMEOUT, "the connection timed out"},
      {ERROR_WINHTTP_NAME_NOT_RESOLVED, "the server's name could not be resolved (offline?)"},
      {ERROR_WINHTTP_CANNOT_CONNECT, "the server could not be reached"},
      {ERROR_WINHTTP_CONNECTION_ERROR, "the connection was reset"},
      {ERROR_WINHTTP_SECURE_FAILURE, "the server's certificate was refused"},
      {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, "the secure connection failed (certificate or TLS)"},
      {ERROR_WINHTTP_REDIRECT_FAILED, "a redirect led away from HTTPS"},
      {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "the server's answer was not HTTP"},
  };
  for (const Known& k : known) {
    if (k.code == code) return std::string(k.text) + " (WinHTTP error " + std::to_string(code) + ")";
  }
  if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) return "WinHTTP error " + std::to_string(code);
  return sys::win32::system_message(code) + " (error " + std::to_string(code) + ")";
}

Error failed(std::string_view what, DWORD code) {
  return Error(ErrorKind::os, std::string(what) + ": " + winhttp_text(code), static_cast<long>(code));
}

Error failed_now(std::string_view what) { return failed(what, GetLastError()); }

// The WinVerifyTrust state of one check, closed with its owner.
class TrustState {
 public:
  explicit TrustState(WINTRUST_DATA& data) : data_(data) {}
  ~TrustState() {
    if (!data_.hWVTStateData) return;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data_);
  }
  TrustState(const TrustState&) = delete;
  TrustState& operator=(const TrustState&) = delete;

 private:
  WINTRUST_DATA& data_;
};

std::wstring common_name(PCCERT_CONTEXT cert) {
  char oid[] = szOID_COMMON_NAME;
  const DWORD size = CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, oid, nullptr, 0);
  if (size <= 1) return {};
  std::wstring name(size, L'\0');
  CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, oid, name.data(), size);
  name.resize(size - 1);
  return name;
}

}  // namespace

Result<void> download(std::wstring_view link, const std::wstring& path, std::uint64_t max_bytes) {
  const std::wstring url(link);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return std::unexpected(failed_now("the link is not a URL"));
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return std::unexpected(Error(ErrorKind::os, "the link is not an HTTPS address"));
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  const std::wstring object = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);

  // The system's proxy settings (automatic where the system has them).
  InternetHandle session(WinHttpOpen(L"TALVO Desktop installer", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    session.reset(WinHttpOpen(L"TALVO Desktop installer", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!session) return std::unexpected(failed_now("WinHTTP could not start"));
  // Offline, the install goes on after at most these waits.
  WinHttpSetTimeouts(session.get(), 30'000, 30'000, 30'000, 60'000);
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(session.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);

  InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return std::unexpected(failed_now("no connection to the download server"));
  InternetHandle request(WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
  if (!request) return std::unexpected(failed_now("the download request could not be made"));
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return std::unexpected(failed_now("the download failed"));
  }
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::unexpected(failed_now("the download's answer had no status"));
  }
  if (status != 200) {
    return std::unexpected(Error(ErrorKind::os, "the download server answered HTTP " + std::to_string(status)));
  }

  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    (void)file.release();
    return std::unexpected(failed_now("the downloaded file could not be written"));
  }
  std::vector<char> buffer(64 * 1024);
  std::uint64_t total = 0;
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
      return std::unexpected(failed_now("the download broke off"));
    }
    if (read == 0) break;
    total += read;
    if (total > max_bytes) {
      return std::unexpected(Error(ErrorKind::os, "the download is larger than a bootstrapper can be"));
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), buffer.data(), read, &written, nullptr) || written != read) {
      return std::unexpected(failed_now("the downloaded file could not be written"));
    }
  }
  if (total == 0) return std::unexpected(Error(ErrorKind::os, "the download was empty"));
  return {};
}

Result<Handle> open_locked(const std::wstring& path) {
  Handle file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    (void)file.release();
    return std::unexpected(failed_now("the downloaded file could not be opened"));
  }
  return file;
}

Result<void> verify_signature(HANDLE file, const std::wstring& path, std::wstring_view signer) {
  WINTRUST_FILE_INFO file_info{};
  file_info.cbStruct = sizeof file_info;
  file_info.pcwszFilePath = path.c_str();
  file_info.hFile = file;
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  const TrustState state(data);
  if (verdict != ERROR_SUCCESS) {
    const auto code = static_cast<HRESULT>(verdict);
    return std::unexpected(Error(ErrorKind::os, "its signature does not verify: " + sys::win32::describe_hresult(code),
                                 static_cast<long>(code)));
  }
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
  CRYPT_PROVIDER_SGNR* sgnr = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  if (!sgnr || sgnr->csCertChain == 0 || !sgnr->pasCertChain || !sgnr->pasCertChain[0].pCert) {
    return std::unexpected(Error(ErrorKind::os, "its signer could not be read"));
  }
  const std::wstring name = common_name(sgnr->pasCertChain[0].pCert);
  if (name != signer) {
    return std::unexpected(Error(ErrorKind::os, "it is signed by \"" + sys::win32::narrow(name) + "\", not by \"" +
                                                    sys::win32::narrow(signer) + "\""));
  }
  return {};
}

Result<DWORD> run_and_wait(const std::wstring& path, std::wstring command_line, DWORD wait_ms, Handle& lock) {
  std::array<wchar_t, MAX_PATH + 1> system{};
  const UINT n = GetSystemDirectoryW(system.data(), static_cast<UINT>(system.size()));
  if (n == 0 || n >= system.size()) return std::unexpected(failed_now("the system folder is unknown"));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      system.data(), &startup, &info)) {
    return std::unexpected(failed_now("it could not be started"));
  }
  const Handle process(info.hProcess);
  const Handle thread(info.hThread);
  lock.reset();
  const DWORD waited = WaitForSingleObject(process.get(), wait_ms);
  if (waited == WAIT_TIMEOUT) {
    return std::unexpected(Error(
        ErrorKind::os, "it did not finish within " + std::to_string(wait_ms / 60'000) + " minutes (left running)"));
  }
  if (waited != WAIT_OBJECT_0) return std::unexpected(failed_now("waiting for it failed"));
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code)) return std::unexpected(failed_now("its exit code is unknown"));
  return code;
}

}  // namespace talvo::installer::win32
