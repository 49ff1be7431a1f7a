/*
 * Builds the origin text for the address a web view first opens. Data addresses, and http or https
 * ones without a usable host, give "null"; schemes outside these three are left to scheme_origin.
 */
#include "local/webview_origin.hpp"

namespace talvo::local {

std::string webview_origin(const url::Url& first_address, SchemeTransport transport) {
  const std::string_view scheme = first_address.scheme();
  if (scheme == "data") return "null";
  if (scheme == "http" || scheme == "https") {
    const auto& host = first_address.host();
    if (!host || std::holds_alternative<url::EmptyHost>(*host)) return "null";
    std::string origin = std::string(scheme) + "://" + url::serialize_host(*host);
    // The parser stores no port when it equals the scheme's default.
    if (const auto port = first_address.port(); port && port != first_address.default_port()) {
      // For https, port 8443 appends :8443, while 443 skips this branch.
      origin += ':';
      origin += std::to_string(*port);
    }
    return origin;
  }
  return scheme_origin(scheme, transport);
}

// The flag matters only for schemes that reach scheme_origin.
std::string webview_origin(const url::Url& first_address, bool https_scheme) {
  return webview_origin(first_address, SchemeTransport{SchemeForm::localhost_host, https_scheme});
}

}  // namespace talvo::local
