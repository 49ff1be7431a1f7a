// Reading an invocation from a text posted to the web view's message channel.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/invocation.hpp"

namespace talvo::bridge {

// The web view's message channel: the text a page posted and the address of
// the document that sent it; the answer is a script to evaluate in that page,
// or nothing.
using WebMessageHandler =
    std::function<std::optional<std::string>(const std::string& message, const std::string& source)>;

// The text is a JSON object with `cmd`, `callback`, `error`, `payload` and
// the invoke-key member (all required) and `options` (may be absent, with
// `headers` and `customProtocolIpcBlocked`). `source_url` is the address of
// the document that posted it. A failure gives the reason shown in the
// page's console.
std::expected<Invocation, std::string> read_message(std::string_view text, std::string_view source_url);

}  // namespace talvo::bridge
