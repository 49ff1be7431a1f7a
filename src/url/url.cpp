// WHATWG URL Standard: the URL serializer, the origin and the getters of the
// URL API.
#include <charconv>
#include <string>

#include "url/url.hpp"

namespace talvo::url {
namespace {

std::string decimal(unsigned value) {
  char buf[12];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace

std::optional<std::uint16_t> special_scheme_port(std::string_view scheme) noexcept {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special_scheme(std::string_view scheme) noexcept {
  return scheme == "file" || special_scheme_port(scheme).has_value();
}

bool Url::is_special() const noexcept { return is_special_scheme(scheme_); }

std::optional<std::uint16_t> Url::default_port() const noexcept {
  return special_scheme_port(scheme_);
}

std::optional<std::uint16_t> Url::port_or_default() const noexcept {
  return port_ ? port_ : default_port();
}

std::string Url::pathname() const {
  // URL path serializer.
  if (opaque_path_) return *opaque_path_;
  std::string out;
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href() const {
  // URL serializer.
  std::string out = scheme_;
  out += ':';
  if (host_) {
    out += "//";
    if (!username_.empty() || !password_.empty()) {
      out += username_;
      if (!password_.empty()) {
        out += ':';
        out += password_;
      }
      out += '@';
    }
    out += serialize_host(*host_);
    if (port_) {
      out += ':';
      out += decimal(*port_);
    }
  }
  // Step 3: keep "/." so that a path starting with an empty segment is not
  // read back as an authority.
  if (!host_ && !opaque_path_ && path_.size() > 1 && path_[0].empty()) out += "/.";
  out += pathname();
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

std::string Url::origin() const {
  if (scheme_ == "blob") {
    // The origin of the URL in the blob URL's path, for http and https only.
    const auto inner = parse(pathname());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (!special_scheme_port(scheme_) || !host_) return "null";  // opaque origin
  std::string out = scheme_;
  out += "://";
  out += serialize_host(*host_);
  if (port_) {
    out += ':';
    out += decimal(*port_);
  }
  return out;
}

std::string Url::host_text() const {
  if (!host_) return {};
  std::string out = serialize_host(*host_);
  if (port_) {
    out += ':';
    out += decimal(*port_);
  }
  return out;
}

std::string Url::hostname() const { return host_ ? serialize_host(*host_) : std::string(); }

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::port_text() const { return port_ ? decimal(*port_) : std::string(); }

std::string Url::search() const {
  return query_ && !query_->empty() ? "?" + *query_ : std::string();
}

std::string Url::hash() const {
  return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string();
}

}  // namespace talvo::url
