#include "url/origin.hpp"

#include <atomic>
#include <charconv>
#include <utility>

#include "url/host.hpp"

namespace talvo::url {

Origin Origin::opaque() {
  // Only identity matters; a counter gives each new origin its own.
  static std::atomic<std::uint64_t> next{0};
  return Origin(Opaque{next.fetch_add(1, std::memory_order_relaxed)});
}

Origin Origin::tuple(std::string scheme, Host host, std::optional<std::uint16_t> port) {
  return Origin(Tuple{std::move(scheme), std::move(host), port});
}

std::string_view Origin::scheme() const noexcept {
  const auto* t = std::get_if<Tuple>(&value_);
  return t != nullptr ? std::string_view(t->scheme) : std::string_view();
}

const Host* Origin::host() const noexcept {
  const auto* t = std::get_if<Tuple>(&value_);
  return t != nullptr ? &t->host : nullptr;
}

std::optional<std::uint16_t> Origin::port() const noexcept {
  const auto* t = std::get_if<Tuple>(&value_);
  return t != nullptr ? t->port : std::nullopt;
}

std::string Origin::serialize() const {
  const auto* t = std::get_if<Tuple>(&value_);
  if (t == nullptr) return "null";
  std::string out = t->scheme;
  out += "://";
  append_serialized_host(out, t->host);
  if (t->port) {
    char digits[6];
    const auto end = std::to_chars(digits, digits + sizeof digits, *t->port).ptr;
    out += ':';
    out.append(digits, end);
  }
  return out;
}

bool operator==(const Origin& a, const Origin& b) {
  if (const auto* x = std::get_if<Origin::Opaque>(&a.value_)) {
    const auto* y = std::get_if<Origin::Opaque>(&b.value_);
    return y != nullptr && x->id == y->id;
  }
  const auto* x = std::get_if<Origin::Tuple>(&a.value_);
  const auto* y = std::get_if<Origin::Tuple>(&b.value_);
  return x != nullptr && y != nullptr && x->scheme == y->scheme && x->port == y->port && x->host == y->host;
}

Origin origin_of(const Url& url) {
  const std::string_view scheme = url.scheme();
  if (scheme == "blob") {
    // The origin of the URL in the blob URL's path, for http and https only.
    const auto inner = parse(url.pathname());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return origin_of(*inner);
    return Origin::opaque();
  }
  // NOTE: file URLs get opaque origins, as the standard suggests when in
  // doubt; so does every non-special scheme.
  if (!special_scheme_port(scheme) || !url.host()) return Origin::opaque();
  return Origin::tuple(std::string(scheme), *url.host(), url.port());
}

}  // namespace talvo::url
