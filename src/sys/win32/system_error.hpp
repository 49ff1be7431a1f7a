// The system's own description of a Windows error code, for fatal reports.
#pragma once

#include <windows.h>

#include <string>

#include "sys/win32/wide.hpp"

namespace talvo::shell::win32 {

// Turns a Windows error code into UTF-8 text without trailing line breaks or spaces; a code the
// system has no text for, say 99999, becomes "error 99999".
inline std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  // FormatMessageW allocated this buffer; w already holds its own copy.
  if (text) LocalFree(text);
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ')) w.pop_back();
  return talvo::win32::narrow(w);
}

}  // namespace talvo::shell::win32
