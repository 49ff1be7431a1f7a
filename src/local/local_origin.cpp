#include "local/local_origin.hpp"

namespace talvo::local {
namespace {

constexpr std::string_view host = "talvo.localhost";
static_assert(host.starts_with(scheme_name) && host.substr(scheme_name.size()) == ".localhost");
constexpr std::string_view origin = "http://talvo.localhost";

}  // namespace

std::string_view local_origin_host() { return host; }

std::string request_path(std::string_view url) {
  if (!url.starts_with(origin)) return {};
  for (std::size_t i = origin.size(); i < url.size(); ++i) {
    if (url[i] == '?' || url[i] == '#') {
      url = url.substr(0, i);
      break;
    }
  }
  const std::string_view path = url.substr(origin.size());
  // NOTE: "http://talvo.localhost.example/" or "...localhost:8080/" starts
  // with the same text but names another host or port: only a path (or
  // nothing) may follow the origin.
  if (!path.empty() && path.front() != '/') return {};
  return std::string(path);
}

}  // namespace talvo::local
