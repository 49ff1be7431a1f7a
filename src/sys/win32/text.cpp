/*
 * Converts text between UTF-8 and UTF-16 and puts Windows error codes into words. Both converters
 * call the API twice, once to measure and once to fill a string of that size. The error functions
 * share system_text, and describe_hresult builds on system_message, so its text has no final
 * period before the code.
 */
#include "sys/win32/text.hpp"

#include <array>
#include <charconv>

namespace talvo::sys::win32 {

std::wstring widen(std::string_view utf8) {
  // The API treats a zero length as an error.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With no flags set, malformed bytes become U+FFFD instead of failing the call.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), units);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

namespace {

// The system's description, without trailing line breaks and spaces.
std::wstring system_text(DWORD code) {
  std::array<wchar_t, 512> buffer{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  // A failed call, also one whose text exceeds the buffer, returns 0; the empty text makes the
  // callers use their fallback.
  std::wstring text(buffer.data(), length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

}  // namespace

std::string system_message(DWORD code) {
  std::wstring text = system_text(code);
  while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
  return text.empty() ? std::string("error") : narrow(text);
}

std::string system_sentence(DWORD code) {
  const std::wstring text = system_text(code);
  return text.empty() ? "error " + std::to_string(code) : narrow(text);
}

std::string describe_hresult(HRESULT hr) {
  std::array<char, 16> hex{};
  const auto [end, ec] =
      std::to_chars(hex.data(), hex.data() + hex.size(), static_cast<unsigned long>(hr), 16);
  std::string code(hex.data(), ec == std::errc() ? end : hex.data());
  // to_chars writes no leading zeros: an hr of 1 gives "1", padded here to "00000001".
  if (code.size() < 8) code.insert(0, 8 - code.size(), '0');
  std::string out = system_message(static_cast<DWORD>(hr));
  out += " (0x";
  out += code;
  out += ')';
  return out;
}

}  // namespace talvo::sys::win32
