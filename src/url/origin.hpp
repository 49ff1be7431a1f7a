// An origin as the HTML Standard defines it ("Origins"): the tuple of a
// scheme, a host and a port, or an opaque origin. Pages and requests are
// told apart by origin, so origins are compared as values, never as text:
// `==` is "same origin", and the text is only made for whom must read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "url/url.hpp"

namespace talvo::url {

class Origin {
 public:
  // A new opaque origin: same-origin with itself and its copies only.
  [[nodiscard]] static Origin opaque();
  // A tuple origin; no port is the null port (a URL's default port is null).
  [[nodiscard]] static Origin tuple(std::string scheme, Host host, std::optional<std::uint16_t> port = std::nullopt);

  [[nodiscard]] bool is_opaque() const noexcept { return std::holds_alternative<Opaque>(value_); }
  // The tuple's parts: "", nullptr and no port for an opaque origin.
  [[nodiscard]] std::string_view scheme() const noexcept;
  [[nodiscard]] const Host* host() const noexcept;
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept;

  // "Serialization of an origin": "null" when opaque, else scheme "://"
  // host, and ":" port when the port is not null.
  [[nodiscard]] std::string serialize() const;

  // Same origin: equal tuples, or the same opaque origin.
  friend bool operator==(const Origin& a, const Origin& b);

 private:
  struct Opaque {
    std::uint64_t id;
  };
  struct Tuple {
    std::string scheme;
    Host host;
    std::optional<std::uint16_t> port;
  };
  explicit Origin(std::variant<Opaque, Tuple> value) : value_(std::move(value)) {}
  std::variant<Opaque, Tuple> value_;
};

// The origin of `url` (URL Standard, "Origin"): a blob URL's is that of the
// http(s) URL in its path; the special schemes but file have tuple origins
// of their scheme, host and port; every other URL gets a new opaque origin.
[[nodiscard]] Origin origin_of(const Url& url);

}  // namespace talvo::url
