// What the web view hands the browser runtime when it starts it: the
// command-line switches and the display language.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace talvo::webview {

struct Proxy {
  enum class Kind { http, socks5 } kind = Kind::http;
  std::string host;
  std::uint16_t port = 0;
};

// Switches we always pass: the runtime's out-of-process UI pieces and its
// reputation check are off for a shell that only shows one service.
inline constexpr std::string_view base_browser_arguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";

// Additional arguments given by the options replace the composed text
// entirely; otherwise the base switches, the autoplay policy and the proxy.
std::string compose_browser_arguments(const std::optional<std::string>& additional, bool autoplay,
                                      const std::optional<Proxy>& proxy);

// The locale-name buffer the OS fills: 32 UTF-16 units, zeroed first.
inline constexpr std::size_t language_buffer_units = 32;

// The language option from that buffer: the text up to the first NUL, or
// empty when the conversion reported failure (`written` == 0).
std::u16string language_from_buffer(std::span<const char16_t, language_buffer_units> buffer,
                                    int written);

}  // namespace talvo::webview
