/*
 * Binds the general scheme helpers to the local scheme's name, leaving the transport to the
 * caller.
 */
#include "local/local_origin.hpp"

namespace talvo::local {

std::string local_origin_host(SchemeTransport transport) { return scheme_host(scheme_name, transport); }

std::string request_path(std::string_view url, SchemeTransport transport) {
  return scheme_request_path(url, scheme_name, transport);
}

}  // namespace talvo::local
