// The origin text a web view's local-scheme answers carry in
// Access-Control-Allow-Origin, fixed from the web view's first address.
#pragma once

#include <string>

#include "local/scheme_transport.hpp"
#include "url/url.hpp"

namespace talvo::local {

// data: "null"; http(s): the address's origin (scheme://host, and :port
// when it is not the default); any other scheme S: S's origin under
// `transport`.
std::string webview_origin(const url::Url& first_address, SchemeTransport transport);
// The same in the localhost_host form: "http://S.localhost" ("https://"
// when `https_scheme`).
std::string webview_origin(const url::Url& first_address, bool https_scheme);

}  // namespace talvo::local
