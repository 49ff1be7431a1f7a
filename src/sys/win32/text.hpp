// Text at the Windows boundary: UTF-8 <-> UTF-16 for Win32 calls, and the
// system's own descriptions of error codes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace talvo::sys::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's description of a Win32 error or HRESULT code, without a
// final period or line break ("error" when it has none).
std::string system_message(DWORD code);

// The system's description as it stands, with its final period, for fatal
// reports ("error <code>" when it has none).
std::string system_sentence(DWORD code);

// The system's description of an HRESULT with the code, e.g.
// "Unspecified error (0x80004005)".
std::string describe_hresult(HRESULT hr);

}  // namespace talvo::sys::win32
