// How a web view reaches the shell's custom schemes, and the one table of
// their origins. The Windows web view serves a scheme NAME under the
// http(s)://NAME.localhost host; the Linux web view registers NAME as a URI
// scheme of its own and serves NAME://localhost. Every origin text, request
// path and "is this page local" answer comes from here.
#pragma once

#include <string>
#include <string_view>

#include "url/origin.hpp"
#include "url/url.hpp"

namespace talvo::local {

enum class SchemeForm {
  localhost_host,  // http://NAME.localhost ("https://" when `https`)
  own_scheme,      // NAME://localhost
};

struct SchemeTransport {
  SchemeForm form = SchemeForm::localhost_host;
  bool https = false;  // localhost_host only
  friend bool operator==(const SchemeTransport&, const SchemeTransport&) = default;
};

// The names of the local scheme and of the page bridge's scheme.
inline constexpr std::string_view local_scheme_name = "talvo";
inline constexpr std::string_view ipc_scheme_name = "ipc";

// The origin of scheme `name`: (http or https, NAME.localhost) in the
// localhost_host form, (NAME, localhost) in the own_scheme form; no port.
url::Origin origin_of_scheme(std::string_view name, SchemeTransport transport);

// Its serialisation (no trailing slash), and its host's.
std::string scheme_origin(std::string_view name, SchemeTransport transport);
std::string scheme_host(std::string_view name, SchemeTransport transport);

// The origin the web view gives a document or request at `address`: the
// URL's origin, except that in the own_scheme form the engine gives the URLs
// of the schemes registered with it (the shell's are the only ones that load)
// the tuple origin of their scheme, host and port, where the URL standard
// has an opaque one.
url::Origin address_origin(const url::Url& address, SchemeTransport transport);

// The origins of the shell's two schemes.
struct SchemeOrigins {
  std::string local;  // the embedded documents
  std::string ipc;    // the page bridge
};
SchemeOrigins scheme_origins(SchemeTransport transport);

// What the page bridge scripts build addresses of a scheme from:
// prefix + NAME + suffix + path.
struct SchemeAddressPattern {
  std::string prefix, suffix;
};
SchemeAddressPattern scheme_address_pattern(SchemeTransport transport);

// Whether `page` belongs to scheme `name`'s origin, whatever its path. The
// localhost_host form accepts http and https and any port (a page cannot be
// served there by anyone but the web view's own handler).
bool is_scheme_page(const url::Url& page, std::string_view name, SchemeTransport transport);

// What follows scheme `name`'s origin in `url`, cut at the first "?" or
// "#"; empty for any other URL (another scheme, host or a port after it).
std::string scheme_request_path(std::string_view url, std::string_view name, SchemeTransport transport);

// The same after an origin already serialised (scheme_origin), for a
// handler that answers many requests of one origin.
std::string_view path_after_origin(std::string_view url, std::string_view origin);

}  // namespace talvo::local
