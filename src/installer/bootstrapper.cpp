#include "installer/bootstrapper.hpp"

namespace talvo::installer {

namespace {

bool is_absolute(std::wstring_view path) {
  const bool drive = path.size() >= 3 &&
                     ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  return drive || path.starts_with(L"\\\\");
}

}  // namespace

std::optional<std::wstring> bootstrapper_command_line(std::wstring_view path) {
  if (!is_absolute(path) || path.find(L'"') != std::wstring_view::npos) return std::nullopt;
  // A backslash before the closing quote would escape it for the program's
  // argument parser.
  if (path.ends_with(L'\\')) return std::nullopt;
  std::wstring line;
  line.reserve(path.size() + bootstrapper_arguments.size() + 3);
  line += L'"';
  line += path;
  line += L"\" ";
  line += bootstrapper_arguments;
  return line;
}

std::wstring download_folder_name(std::span<const std::uint8_t> random_bytes) {
  constexpr wchar_t digits[] = L"0123456789abcdef";
  std::wstring name = L"talvo-webview2-";
  for (std::uint8_t b : random_bytes) {
    name += digits[b >> 4];
    name += digits[b & 0xF];
  }
  return name;
}

}  // namespace talvo::installer
