// The three steps of bringing the WebView2 runtime, over WinHTTP,
// WinVerifyTrust and CreateProcess. Each answers why it failed as an Error
// whose text goes into the installer's log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "sys/win32/handles.hpp"

namespace talvo::installer::win32 {

// Fetches `link` over HTTPS into a new file at `path`: the server's
// certificate is checked as the system checks it, a redirect may only lead to
// another HTTPS address, the final answer must be 200, and at most
// `max_bytes` are accepted. A partial file is left for the caller to delete.
Result<void> download(std::wstring_view link, const std::wstring& path, std::uint64_t max_bytes);

// Opens the downloaded file so that nobody can change or replace it while it
// is checked and started (other readers are let in, writers and deleters are
// not).
Result<sys::win32::Handle> open_locked(const std::wstring& path);

// The file's Authenticode signature verifies (WinVerifyTrust, the
// Authenticode policy) and its signer's common name is `signer`.
Result<void> verify_signature(HANDLE file, const std::wstring& path, std::wstring_view signer);

// Starts `path` with `command_line` in the system folder (no window, no
// inherited handles; a working folder of the download's own would keep that
// folder from being removed for as long as any process the program starts
// lives on) and waits up to `wait_ms` for its exit code. `lock` (the handle
// of open_locked) is closed once the process is created: from then on the
// system keeps the running image from being changed, and the program may
// open its own file as it likes.
Result<DWORD> run_and_wait(const std::wstring& path, std::wstring command_line, DWORD wait_ms,
                           sys::win32::Handle& lock);

}  // namespace talvo::installer::win32
