#include "local/local_origin.hpp"

namespace talvo::local {
namespace {

constexpr std::string_view host = "talvo.localhost";
static_assert(host.starts_with(scheme_name) && host.substr(scheme_name.size()) == ".localhost");

}  // namespace

std::string_view local_origin_host() { return host; }

std::string request_path(std::string_view url, SchemeTransport transport) {
  return scheme_request_path(url, scheme_name, transport);
}

}  // namespace talvo::local
