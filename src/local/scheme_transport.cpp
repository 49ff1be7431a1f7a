#include "local/scheme_transport.hpp"

#include <algorithm>
#include <utility>

namespace talvo::local {

url::Origin origin_of_scheme(std::string_view name, SchemeTransport transport) {
  if (transport.form == SchemeForm::own_scheme) {
    return url::Origin::tuple(std::string(name), url::OpaqueHost{"localhost"});
  }
  std::string host(name);
  host += ".localhost";
  return url::Origin::tuple(transport.https ? "https" : "http", url::Domain{std::move(host)});
}

std::string scheme_origin(std::string_view name, SchemeTransport transport) {
  return origin_of_scheme(name, transport).serialize();
}

std::string scheme_host(std::string_view name, SchemeTransport transport) {
  return url::serialize_host(*origin_of_scheme(name, transport).host());
}

url::Origin address_origin(const url::Url& address, SchemeTransport transport) {
  if (transport.form == SchemeForm::own_scheme && !address.is_special() && address.host()) {
    return url::Origin::tuple(std::string(address.scheme()), *address.host(), address.port());
  }
  return url::origin_of(address);
}

SchemeOrigins scheme_origins(SchemeTransport transport) {
  return {scheme_origin(local_scheme_name, transport), scheme_origin(ipc_scheme_name, transport)};
}

SchemeAddressPattern scheme_address_pattern(SchemeTransport transport) {
  if (transport.form == SchemeForm::own_scheme) return {"", "://localhost"};
  return {transport.https ? "https://" : "http://", ".localhost"};
}

bool is_scheme_page(const url::Url& page, std::string_view name, SchemeTransport transport) {
  // NOTE: judged by the page's own address, so a blob: page never counts,
  // whichever origin made it.
  const std::string_view scheme = page.scheme();
  if (transport.form == SchemeForm::own_scheme ? scheme != name : scheme != "http" && scheme != "https") return false;
  // The scheme's host, on any port and in the localhost_host form over
  // either scheme.
  const url::Origin origin = address_origin(page, transport);
  return origin.host() != nullptr && *origin.host() == *origin_of_scheme(name, transport).host();
}

std::string_view path_after_origin(std::string_view url, std::string_view origin) {
  // A serialised origin holds no "?" or "#": the prefix is compared first,
  // and only the rest is cut at the query or fragment (in one pass, where
  // find_first_of would search its set once per character).
  if (!url.starts_with(origin)) return {};
  std::string_view path = url.substr(origin.size());
  path = {path.begin(), std::ranges::find_if(path, [](char c) { return c == '?' || c == '#'; })};
  // NOTE: "http://talvo.localhost.example/" or "...localhost:8080/" starts
  // with the same text but names another host or port: only a path (or
  // nothing) may follow the origin.
  if (!path.empty() && path.front() != '/') return {};
  return path;
}

std::string scheme_request_path(std::string_view url, std::string_view name, SchemeTransport transport) {
  return std::string(path_after_origin(url, scheme_origin(name, transport)));
}

}  // namespace talvo::local
