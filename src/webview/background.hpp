// The colour the web view shows where the page draws nothing.
#pragma once

#include <optional>

#include "webview/options.hpp"

namespace talvo::webview {

// Transparent (all zero) when asked, else the background colour; none:
// the engine's own default stays.
[[nodiscard]] std::optional<RgbaColor> default_background(const WebViewOptions& options);

}  // namespace talvo::webview
