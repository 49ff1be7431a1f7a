#include "local/allowed_origin.hpp"

#include "url/origin.hpp"

namespace talvo::local {

std::string allowed_origin(const url::Url& first_address, SchemeTransport transport) {
  const std::string_view scheme = first_address.scheme();
  if (scheme == "data") return "null";
  if (scheme == "http" || scheme == "https") return url::origin_of(first_address).serialize();
  return scheme_origin(scheme, transport);
}

std::string allowed_origin(const url::Url& first_address, bool https_scheme) {
  return allowed_origin(first_address, SchemeTransport{SchemeForm::localhost_host, https_scheme});
}

}  // namespace talvo::local
