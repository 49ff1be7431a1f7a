// The web view options as the boolean properties of the Linux engine's
// settings object, in the order they are written.
#pragma once

#include <string_view>
#include <vector>

#include "webview/options.hpp"

namespace talvo::webview {

struct EngineSetting {
  std::string_view property;
  bool value;
  friend bool operator==(const EngineSetting&, const EngineSetting&) = default;
};

// Developer tools, back/forward swipe gestures, script, clipboard access and
// autoplay. Zoom has no settings property (the native layer swallows pinch
// gestures); the context menu and the user agent keep the engine's default
// unless the options say otherwise.
[[nodiscard]] std::vector<EngineSetting> engine_settings(const webview::WebViewOptions& options);

}  // namespace talvo::webview
