/*
 * Maps the options to named engine properties; script and autoplay are inverted, since the option
 * disables the one and the property restricts the other.
 */
#include "webview/engine_settings.hpp"

namespace talvo::webview {

std::vector<EngineSetting> engine_settings(const webview::WebViewOptions& options) {
  return {
      {"enable-developer-extras", options.devtools},
      {"enable-back-forward-navigation-gestures", options.back_forward_gestures},
      {"enable-javascript", !options.javascript_disabled},
      {"javascript-can-access-clipboard", options.clipboard},
      {"media-playback-requires-user-gesture", !options.autoplay},
      {"enable-write-console-messages-to-stdout", false},
  };
}

}  // namespace talvo::webview
