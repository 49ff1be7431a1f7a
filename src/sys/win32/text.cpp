#include "sys/win32/text.hpp"

#include <array>
#include <charconv>

namespace talvo::win32::wv2 {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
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

std::string system_message(DWORD code) {
  std::array<wchar_t, 512> buffer{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
  std::wstring_view text(buffer.data(), length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.remove_suffix(1);
  }
  return text.empty() ? std::string("error") : narrow(text);
}

std::string describe_hresult(HRESULT hr) {
  std::array<char, 16> hex{};
  const auto [end, ec] =
      std::to_chars(hex.data(), hex.data() + hex.size(), static_cast<unsigned long>(hr), 16);
  std::string code(hex.data(), ec == std::errc() ? end : hex.data());
  if (code.size() < 8) code.insert(0, 8 - code.size(), '0');
  std::string out = system_message(static_cast<DWORD>(hr));
  out += " (0x";
  out += code;
  out += ')';
  return out;
}

Error creation_error(std::string_view what) {
  std::string message = "failed to create webview: ";
  message += what;
  return Error(ErrorKind::runtime, std::move(message));
}

Error creation_error(std::string_view step, HRESULT hr) {
  std::string what(step);
  what += ": ";
  what += describe_hresult(hr);
  Error base = creation_error(what);
  return Error(base.kind(), base.message(), static_cast<long>(hr));
}

}  // namespace talvo::win32::wv2
