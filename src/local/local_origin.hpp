// The local origin: where the embedded documents are served, and how a
// request URL of the local scheme becomes a request path.
#pragma once

#include <string>
#include <string_view>

namespace talvo::local {

// The local scheme's name; the local origin is http://talvo.localhost.
inline constexpr std::string_view scheme_name = "talvo";

// "talvo.localhost"
std::string_view local_origin_host();

// What follows "http://talvo.localhost" in `url`, cut at the first "?" or
// "#"; empty for any other URL (another host or a port after it).
std::string request_path(std::string_view url);

}  // namespace talvo::local
