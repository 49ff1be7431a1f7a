#include "webview/bus_address.hpp"

#include "url/percent_encoding.hpp"

namespace talvo::webview {
namespace {

constexpr std::string_view unix_path = "unix:path=";

bool stands_unescaped(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7f && c != ',' && c != ';' && c != '=' && c != '%';
}

}  // namespace

SandboxBusAddress sandbox_bus_address(std::string_view address) {
  if (!address.starts_with(unix_path)) return AddressAsItIs{};
  // One address of one transport: its path runs to the next key or address.
  std::string_view path = address.substr(unix_path.size());
  path = path.substr(0, path.find_first_of(",;"));
  if (path.find('%') == std::string_view::npos) return AddressAsItIs{};
  std::string unescaped = url::percent_decode(path);
  for (const char c : unescaped) {
    if (!stands_unescaped(c)) return AddressUnusable{std::move(unescaped)};
  }
  // The other keys (the server's guid) are left out: a client needs none.
  return AddressForSandbox{std::string(unix_path) + unescaped};
}

}  // namespace talvo::webview
