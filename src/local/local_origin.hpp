// The local origin: where the embedded documents are served, and how a
// request URL of the local scheme becomes a request path.
#pragma once

#include <string>
#include <string_view>

#include "local/scheme_transport.hpp"

namespace talvo::local {

// The local scheme's name; its origin comes from the scheme transport
// (http://talvo.localhost on Windows, talvo://localhost on Linux).
inline constexpr std::string_view scheme_name = local_scheme_name;

// The local origin's host: "talvo.localhost" in the localhost_host form.
std::string local_origin_host(SchemeTransport transport = {});

// What follows the local origin in `url`, cut at the first "?" or "#";
// empty for any other URL (another host or a port after it).
std::string request_path(std::string_view url, SchemeTransport transport = {});

}  // namespace talvo::local
