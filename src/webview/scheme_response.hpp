// How a custom scheme's answer becomes the web view's response: the
// reason phrase and the raw header text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/http.hpp"

namespace talvo::webview {

// The standard reason phrase of `status` (RFC 9110 and the IANA HTTP
// status code registry), or "OK" for a code without one.
std::string_view reason_phrase(std::uint16_t status);

// Each header as "Name: value\n", in the answer's order.
std::string header_text(const HeaderList& headers);

}  // namespace talvo::webview
