// The MIME type a local document is served with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace talvo::local {

// From the bytes by sniffing (unless `name` ends with ".svg", which
// sniffing would misread as XML or HTML), else from the text after the
// last "." of the requested `name`; "text/html" for any other name.
std::string_view mime_type(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace talvo::local
