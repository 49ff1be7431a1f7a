// The names the page bridge shares between the application and the scripts
// it injects (src/bridge/scripts/*.js use the same literals).
#pragma once

#include <string_view>

namespace talvo::bridge::names {

// On the page's window object.
inline constexpr std::string_view shell_flag = "__TALVO_SHELL__";
inline constexpr std::string_view bridge_object = "__TALVO_BRIDGE__";
inline constexpr std::string_view event_internals = "__TALVO_EVENT_INTERNALS__";
// On the bridge object, and on objects a page passes as payload.
inline constexpr std::string_view pattern_property = "__TALVO_PATTERN__";
inline constexpr std::string_view serialize_hook = "__TALVO_SERIALIZE__";
// The attribute that marks an element as the window's drag region.
inline constexpr std::string_view drag_region_attribute = "data-talvo-drag-region";
// The message member that carries the invoke key.
inline constexpr std::string_view invoke_key_member = "__TALVO_INVOKE_KEY__";

// Headers of the ipc custom scheme.
inline constexpr std::string_view invoke_key_header = "Talvo-Invoke-Key";
inline constexpr std::string_view callback_header = "Talvo-Callback";
inline constexpr std::string_view error_header = "Talvo-Error";
inline constexpr std::string_view response_status_header = "Talvo-Response-Status";
inline constexpr std::string_view channel_id_header = "Talvo-Channel-Id";

// The channel module and its one command.
inline constexpr std::string_view channel_module = "__TALVO_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "plugin:__TALVO_CHANNEL__|fetch";

}  // namespace talvo::bridge::names
