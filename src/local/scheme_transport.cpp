#include "local/scheme_transport.hpp"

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

namespace {

std::string parsed_request_path(std::string_view url, std::string_view name, SchemeTransport transport) {
  const auto address = url::parse(url);
  const url::Origin origin = origin_of_scheme(name, transport);
  // Only an address of the scheme's own origin, named without credentials,
  // has a path here: the scheme is checked first, since a blob: address
  // has the origin of the address in its path.
  if (!address || address->scheme() != origin.scheme() || !address->username().empty() ||
      !address->password().empty() || address_origin(*address, transport) != origin) {
    return {};
  }
  return address->pathname();
}

}  // namespace

std::string scheme_request_path(std::string_view url, std::string_view name, SchemeTransport transport) {
  // OPTIMIZATION: a page asks for the same few addresses again and again, so
  // the last answer on this thread is kept: it is a pure function of its
  // arguments, and the parse is a tenth of a whole local answer.
  thread_local struct {
    std::string url, name, path;
    SchemeTransport transport;
    bool read = false;
  } last;
  if (!last.read || url != last.url || name != last.name || transport != last.transport) {
    last.path = parsed_request_path(url, name, transport);
    last.url = url;
    last.name = name;
    last.transport = transport;
    last.read = true;
  }
  return last.path;
}

}  // namespace talvo::local
