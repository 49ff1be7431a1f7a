/*
 * Words the 400 answer for a request that cannot be served, and turns a failed scheme lookup into
 * a fault that can be worded the same way.
 */
#include "webview/scheme_request.hpp"

#include "webview/webview2_plan.hpp"

namespace talvo::webview {

BadRequest bad_request(RequestFault fault, std::string_view detail) {
  BadRequest answer;
  switch (fault) {
    case RequestFault::unreadable:
      answer.description = "the request could not be read";
      break;
    case RequestFault::unknown_scheme:
      answer.description = "no scheme of this program answers the address";
      break;
    case RequestFault::no_deferral:
      answer.description = "no deferral for the request";
      break;
    case RequestFault::response_failed:
      // Only this fault uses the caller's detail; it is copied because the description owns its
      // text, while the view may not outlive the call.
      answer.description = std::string(detail);
      break;
    case RequestFault::response_not_set:
      answer.description = "the response could not be set";
      break;
  }
  // Status and reason keep their defaults, 400 and "Bad Request".
  return answer;
}

std::expected<std::string, RequestFault> choose_scheme(std::string_view address,
                                                       const std::map<std::string, SchemeHandler>& schemes,
                                                       bool https) {
  auto scheme = pick_scheme(address, schemes, https);
  if (!scheme) return std::unexpected(RequestFault::unknown_scheme);
  return std::move(*scheme);
}

}  // namespace talvo::webview
