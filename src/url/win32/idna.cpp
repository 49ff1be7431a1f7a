// Domain to ASCII through the Windows IDN API (IdnToAscii, normaliz). It
// follows IDNA2008 with the UTS #46 mapping; without IDN_USE_STD3_ASCII_RULES
// it matches the URL Standard's UseSTD3ASCIIRules=false. Whatever Windows
// refuses to map fails the parse.
#include <windows.h>

#include <string>

#include "base/ascii.hpp"
#include "url/idna.hpp"

namespace talvo::url {
namespace {

std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                      wide.data(), n);
  return wide;
}

}  // namespace

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  if (domain.empty() || domain.size() > 0x10000) return std::nullopt;
  const std::wstring wide = to_wide(domain);
  if (wide.empty()) return std::nullopt;
  const int length = static_cast<int>(wide.size());
  const int n = IdnToAscii(0, wide.c_str(), length, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring ascii(static_cast<std::size_t>(n), L'\0');
  if (IdnToAscii(0, wide.c_str(), length, ascii.data(), n) != n) return std::nullopt;
  std::string out;
  out.reserve(ascii.size());
  for (const wchar_t c : ascii) {
    if (c > 0x7F) return std::nullopt;
    const char b = static_cast<char>(c);
    out += ascii::to_lower(b);
  }
  return out;
}

int idna_unicode_version() noexcept { return 0; }

}  // namespace talvo::url
