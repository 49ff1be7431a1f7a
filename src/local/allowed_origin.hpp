// The local scheme's allowed origin: the one origin a web view's
// local-scheme answers name in Access-Control-Allow-Origin, the origin of the
// web view's first address (for the main window, the service origin, since
// its start address derives from the service host).
#pragma once

#include <string>

#include "local/scheme_transport.hpp"
#include "url/url.hpp"

namespace talvo::local {

// data: "null"; http(s): the address's origin (scheme://host, and :port
// when it is not the default); any other scheme S: S's origin under
// `transport`.
std::string allowed_origin(const url::Url& first_address, SchemeTransport transport);
// The same in the localhost_host form: "http://S.localhost" ("https://"
// when `https_scheme`).
std::string allowed_origin(const url::Url& first_address, bool https_scheme);

}  // namespace talvo::local
