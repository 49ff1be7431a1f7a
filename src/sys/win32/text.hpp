// Text conversions at the Windows boundary and the rendering of OS failures
// as error values.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace talvo::win32::wv2 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The system's description of a Win32 error or HRESULT code, without a
// final period or line break ("error" when it has none).
std::string system_message(DWORD code);

// The system's description of an HRESULT with the code, e.g.
// "Unspecified error (0x80004005)".
std::string describe_hresult(HRESULT hr);

// A failure of the web view creation: "failed to create webview: " and what
// went wrong. The window layer puts "runtime error: " in front.
Error creation_error(std::string_view what);
Error creation_error(std::string_view step, HRESULT hr);

}  // namespace talvo::win32::wv2
