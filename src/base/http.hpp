// The request and answer forms of the web view's custom schemes. A scheme
// handler gets a request and a responder; it calls the responder exactly
// once, from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct SchemeRequest {
  std::string method;  // "GET", "POST", ...
  std::string url;     // the full request URL as the web view reports it
  HeaderList headers;  // in the order the web view reports them
  std::vector<std::uint8_t> body;
};

struct SchemeResponse {
  std::uint16_t status = 200;  // 0: the network error below
  HeaderList headers;  // in the order they must be sent
  std::vector<std::uint8_t> body;
};

// The Fetch Standard's network error (https://fetch.spec.whatwg.org/#concept-network-error):
// status 0, no headers, no body. The web view finishes the request as a
// failed load; the page's fetch rejects without reading anything.
[[nodiscard]] inline SchemeResponse network_error() { return SchemeResponse{0, {}, {}}; }
[[nodiscard]] inline bool is_network_error(const SchemeResponse& response) noexcept { return response.status == 0; }

using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

}  // namespace talvo
