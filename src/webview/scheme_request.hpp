// The custom-scheme request rules both engines share no code for the
// transport of: which scheme answers a request, and the 400 answer of a
// request that cannot reach its handler.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "base/http.hpp"

namespace talvo::webview {

// Why a request never reached a handler (or its answer never reached the page).
enum class RequestFault {
  unreadable,        // the request or a part of it could not be read, or its scheme has no handler
  unknown_scheme,    // no scheme of this program answers the address
  no_deferral,       // the engine gave no way to answer later
  response_failed,   // the handler's answer could not be made into a response
  response_not_set,  // the response could not be handed to the engine
};

// "400 Bad Request" without a body; the description says which fault.
struct BadRequest {
  std::uint16_t status = 400;
  std::string_view reason = "Bad Request";
  std::string description;
};

// The answer to `fault`; `detail` is the failure's own description where
// the fault has one (response_failed).
[[nodiscard]] BadRequest bad_request(RequestFault fault, std::string_view detail = {});

// The registered scheme of a request address at the localhost host form
// (see pick_scheme), or unknown_scheme.
[[nodiscard]] std::expected<std::string, RequestFault> choose_scheme(
    std::string_view address, const std::map<std::string, SchemeHandler>& schemes, bool https);

}  // namespace talvo::webview
