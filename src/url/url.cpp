// WHATWG URL Standard: the getters of the URL API, all cut from the
// serialization the parser made (see url.hpp); the origin is url/origin's.
#include <charconv>
#include <string>

#include "url/origin.hpp"
#include "url/url.hpp"

namespace talvo::url {
namespace {

// The buffer needs no error check: the largest 32-bit value, 4294967295, has ten digits and fits
// in 12. to_chars writes no terminator, so r.ptr marks the end.
std::string decimal(unsigned value) {
  char buf[12];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace

bool Url::is_special() const noexcept { return is_special_scheme(scheme()); }

std::optional<std::uint16_t> Url::default_port() const noexcept {
  return special_scheme_port(scheme());
}

// A port named in the URL wins; "file" without one still gives nullopt.
std::optional<std::uint16_t> Url::port_or_default() const noexcept {
  return port_ ? port_ : default_port();
}

std::string_view Url::username() const noexcept {
  return host_ ? part(scheme_end_ + 3, username_end_) : std::string_view();
}

std::string_view Url::password() const noexcept {
  // Between the ':' after the username and the '@' before the host.
  return host_ && host_start_ > username_end_ + 1 ? part(username_end_ + 1, host_start_ - 1)
                                                  : std::string_view();
}

std::optional<std::string_view> Url::query() const noexcept {
  // A null query is told apart from an empty one: a bare "?" gives an empty view, not nullopt.
  if (query_start_ == none) return std::nullopt;
  return part(query_start_ + 1, query_end());
}

std::optional<std::string_view> Url::fragment() const noexcept {
  if (fragment_start_ == none) return std::nullopt;
  return part(fragment_start_ + 1, href_.size());
}

std::vector<std::string_view> Url::path_segments() const {
  std::vector<std::string_view> segments;
  if (opaque_path_) return segments;
  // Each segment is written as "/" and the segment.
  std::string_view path = path_view();
  // "/a//b" gives "a", "", "b", and "/" gives one empty segment. The views point into href_.
  while (!path.empty()) {
    path.remove_prefix(1);
    const auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    // The next slash stays in front for the following round to drop; without one the path is
    // emptied, which ends the loop.
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash);
  }
  return segments;
}

std::string Url::origin() const { return origin_of(*this).serialize(); }

std::string Url::host_text() const {
  return host_ ? std::string(part(host_start_, path_start_)) : std::string();
}

std::string Url::hostname() const {
  return host_ ? std::string(part(host_start_, host_end_)) : std::string();
}

std::string Url::protocol() const { return std::string(part(0, scheme_end_ + 1)); }

std::string Url::port_text() const { return port_ ? decimal(*port_) : std::string(); }

// Unlike query(), a bare "?" gives an empty string here, the same as no query.
std::string Url::search() const {
  return query_start_ != none && query_end() > query_start_ + 1
             ? std::string(part(query_start_, query_end()))
             : std::string();
}

std::string Url::hash() const {
  return fragment_start_ != none && href_.size() > fragment_start_ + 1
             ? std::string(part(fragment_start_, href_.size()))
             : std::string();
}

}  // namespace talvo::url
