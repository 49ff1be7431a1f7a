/*
 * Picks the web view's background colour; a transparency request overrides the configured one.
 */
#include "webview/background.hpp"

namespace talvo::webview {

std::optional<RgbaColor> default_background(const WebViewOptions& options) {
  if (options.transparent) return RgbaColor{};
  return options.background_color;
}

}  // namespace talvo::webview
