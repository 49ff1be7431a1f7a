// The decisions taken while a web view is created, as plain values: which
// settings are written in which order, the request filters of the custom
// schemes, the address of the first navigation and the fixed texts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webview/options.hpp"

namespace talvo::webview {

// Runtime version the environment asks to be compatible with.
inline constexpr std::string_view target_compatible_browser_version = "143.0.3650.58";

// Placed on every document before any page script runs: a read-only,
// frozen `window.ipc` whose postMessage feeds the web view's message channel.
inline constexpr std::string_view ipc_script =
    "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
    "window.chrome.webview.postMessage(s) }) });";

enum class Setting {
  status_bar,
  default_context_menus,
  zoom_control,
  dev_tools,
  script,
  user_agent,
  browser_accelerator_keys,
  general_autofill,
  pinch_zoom,
  swipe_navigation,
  non_client_region_support,
};

// One write on the settings object. `level` is the settings interface
// version that carries the setter (1 = the base interface); a runtime that
// does not offer that version skips the write.
struct SettingWrite {
  Setting setting;
  int level;
  std::variant<bool, std::string> value;
};

// The settings writes for `options`, in the order they are made. Settings
// that keep the runtime's default (no user agent, accelerator keys on) are
// left out.
std::vector<SettingWrite> settings_plan(const webview::WebViewOptions& options);

// The Windows web view reaches custom scheme `name` at the localhost host
// form of the scheme transport (http(s)://name.localhost); the three
// functions below are that form's filter, routing and address rewrite.

// The request filter of custom scheme `name`: "http://name.*".
std::string request_filter(std::string_view name, bool https);

// The registered scheme a request address belongs to: the one whose
// "http://" + name + "." starts the address.
std::optional<std::string> pick_scheme(std::string_view address,
                                       const std::map<std::string, SchemeHandler>& schemes,
                                       bool https);

// The address handed to Navigate: an address of a custom scheme "name://..."
// is rewritten to "http://name...."; every other address passes unchanged.
std::string navigation_address(std::string_view address,
                               const std::map<std::string, SchemeHandler>& schemes, bool https);

}  // namespace talvo::webview
