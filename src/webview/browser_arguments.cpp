/*
 * Builds the browser's argument string from the settings, and reads a language name out of a
 * fixed-size UTF-16 buffer.
 */
#include "webview/browser_arguments.hpp"

#include <algorithm>
#include <string_view>

namespace talvo::webview {

std::string compose_browser_arguments(const std::optional<std::string>& additional, bool autoplay,
                                      const std::optional<Proxy>& proxy) {
  // Replaces everything, even when empty: base arguments, autoplay and proxy are then left out.
  if (additional) return *additional;
  std::string text(base_browser_arguments);
  if (autoplay) text += " --autoplay-policy=no-user-gesture-required";
  if (proxy) {
    text += proxy->kind == Proxy::Kind::http ? " --proxy-server=http://" : " --proxy-server=socks5://";
    text += proxy->host;
    text += ':';
    text += std::to_string(proxy->port);
  }
  return text;
}

std::u16string language_from_buffer(std::span<const char16_t, language_buffer_units> buffer,
                                    int written) {
  if (written <= 0) return {};
  // `written` serves only as a success test; the text ends at the first NUL, or at the buffer's
  // end.
  const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
  return std::u16string(buffer.begin(), end);
}

}  // namespace talvo::webview
