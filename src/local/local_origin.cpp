#include "local/local_origin.hpp"

namespace talvo::local {
namespace {

constexpr std::string_view host = "talvo.localhost";
static_assert(host.starts_with(scheme_name) && host.substr(scheme_name.size()) == ".localhost");
constexpr std::string_view origin = "http://talvo.localhost";

}  // namespace

std::string_view local_origin_host() { return host; }

std::string request_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(origin)) return {};
  return std::string(url.substr(origin.size()));
}

}  // namespace talvo::local
