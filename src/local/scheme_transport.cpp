#include "local/scheme_transport.hpp"

#include <variant>

namespace talvo::local {

std::string scheme_origin(std::string_view name, SchemeTransport transport) {
  const SchemeAddressPattern pattern = scheme_address_pattern(transport);
  std::string origin = pattern.prefix;
  origin += name;
  origin += pattern.suffix;
  return origin;
}

SchemeOrigins scheme_origins(SchemeTransport transport) {
  return {scheme_origin(local_scheme_name, transport), scheme_origin(ipc_scheme_name, transport)};
}

SchemeAddressPattern scheme_address_pattern(SchemeTransport transport) {
  if (transport.form == SchemeForm::own_scheme) return {"", "://localhost"};
  return {transport.https ? "https://" : "http://", ".localhost"};
}

bool is_scheme_page(const url::Url& page, std::string_view name, SchemeTransport transport) {
  const auto& host = page.host();
  if (!host) return false;
  if (transport.form == SchemeForm::own_scheme) {
    const auto* opaque = std::get_if<url::OpaqueHost>(&*host);
    return page.scheme() == name && opaque != nullptr && opaque->text == "localhost";
  }
  if (page.scheme() != "http" && page.scheme() != "https") return false;
  const auto* domain = std::get_if<url::Domain>(&*host);
  return domain != nullptr && domain->name.size() == name.size() + 10 && domain->name.starts_with(name) &&
         domain->name.ends_with(".localhost");
}

std::string scheme_request_path(std::string_view url, std::string_view name, SchemeTransport transport) {
  const std::string origin = scheme_origin(name, transport);
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(origin)) return {};
  const std::string_view path = url.substr(origin.size());
  // NOTE: "http://talvo.localhost.example/" or "...localhost:8080/" starts
  // with the same text but names another host or port: only a path (or
  // nothing) may follow the origin.
  if (!path.empty() && path.front() != '/') return {};
  return std::string(path);
}

}  // namespace talvo::local
