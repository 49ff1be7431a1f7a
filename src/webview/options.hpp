// What a window's web view is built from, as plain portable values.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/http.hpp"
#include "bridge/message.hpp"
#include "rules/types.hpp"
#include "url/url.hpp"

namespace talvo::webview {

struct RgbaColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct WebViewOptions {
  std::string label;
  url::Url start_address;
  bool devtools = false;
  bool visible = true;
  bool focused = true;
  bool transparent = false;
  std::optional<RgbaColor> background_color;
  bool zoom_hotkeys = false;
  bool clipboard = false;
  bool back_forward_gestures = false;
  bool incognito = false;
  bool autoplay = true;
  bool javascript_disabled = false;
  bool general_autofill = true;
  bool https_scheme = false;
  bool browser_accelerator_keys = true;
  bool default_context_menus = true;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
  bool drag_drop = true;
  rules::NavigationRule navigation_rule;   // empty: allow everything that parses
  rules::NewWindowRule new_window_rule;    // empty: allow
  std::vector<std::string> initialization_scripts;  // in injection order
  std::map<std::string, SchemeHandler> custom_schemes;  // scheme name -> handler
  bridge::WebMessageHandler web_message_handler;
  // Shown in place of the engine's error page when a top-level navigation to
  // an address the navigation rule accepts fails for a network reason: the
  // address as the web view navigates to it. None: the engine's page stays.
  std::optional<std::string> offline_notice;
  // Shown when the page's process keeps ending and the web view stops
  // loading the page again (an engine that reloads by itself ignores it).
  std::optional<std::string> process_ended_page;
};

}  // namespace talvo::webview
