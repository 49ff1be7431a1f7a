// One invocation of a page command, as either way in delivers it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/http.hpp"
#include "url/url.hpp"

namespace talvo::bridge {

using Json = nlohmann::json;

// Raw bytes (an octet-stream body) or a JSON value.
using Payload = std::variant<std::vector<std::uint8_t>, Json>;

struct Invocation {
  Invocation() = default;
  Invocation(Invocation&&) = default;
  Invocation& operator=(Invocation&&) = default;
  // A copy's `headers` would still show the original's list.
  Invocation(const Invocation&) = delete;
  Invocation& operator=(const Invocation&) = delete;

  std::string command;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  Payload payload;
  // The request's own headers, not copied: an invocation is decided while
  // its request is handled. For a message, `message_headers` (the options'
  // headers); a move keeps their storage, so the view stays good.
  std::span<const std::pair<std::string, std::string>> headers;
  HeaderList message_headers;
  // The page that invoked: the request's Origin, or the message's sender.
  // Absent when the sender's address is no URL.
  std::optional<url::Url> page_url;
  std::string invoke_key;
};

// What goes back to the page: a result for the callback, or a failure value
// for the error callback. Every refusal is a JSON string.
struct Answer {
  bool ok = false;
  Json value;
};

}  // namespace talvo::bridge
