// A URL record as the WHATWG URL Standard defines it, and its parser.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvo::url {

// Hosts (URL Standard, "Hosts"): a variant, never a bare string.
struct Domain { std::string name; };                 // ASCII, lower-case
struct Ipv4 { std::uint32_t address; };
struct Ipv6 { std::array<std::uint16_t, 8> pieces; };
struct OpaqueHost { std::string text; };              // non-special schemes
struct EmptyHost {};
inline bool operator==(const Domain& a, const Domain& b) { return a.name == b.name; }
inline bool operator==(const Ipv4& a, const Ipv4& b) { return a.address == b.address; }
inline bool operator==(const Ipv6& a, const Ipv6& b) { return a.pieces == b.pieces; }
inline bool operator==(const OpaqueHost& a, const OpaqueHost& b) { return a.text == b.text; }
inline bool operator==(const EmptyHost&, const EmptyHost&) { return true; }
using Host = std::variant<Domain, Ipv4, Ipv6, OpaqueHost, EmptyHost>;

// Special schemes (ftp, file, http, https, ws, wss) and their default ports
// (file has none). Inline: the parser asks once per URL.
namespace detail {
// A scheme of at most seven bytes as one number: its bytes, and its length
// in the highest byte; every longer one is the same number, all ones.
constexpr std::uint64_t scheme_number(std::string_view scheme) noexcept {
  if (scheme.size() > 7) return ~std::uint64_t{0};
  std::uint64_t n = static_cast<std::uint64_t>(scheme.size()) << 56;
  for (std::size_t k = 0; k < scheme.size(); ++k)
    n |= static_cast<std::uint64_t>(static_cast<unsigned char>(scheme[k])) << (8 * k);
  return n;
}
// The default port, or 0 for file and for a scheme that is not special.
// OPTIMIZATION: each special scheme is one number, read a byte at a time
// (the parser asks right after writing the scheme byte by byte, where a
// wider read would wait for those writes); a plain integer is returned in a
// register where the optional would go through memory.
[[nodiscard]] constexpr std::uint16_t special_scheme_port_number(std::string_view scheme) noexcept {
  if (scheme.size() < 2 || scheme.size() > 5) return 0;
  switch (scheme_number(scheme)) {
    case scheme_number("ws"):
    case scheme_number("http"):
      return 80;
    case scheme_number("wss"):
    case scheme_number("https"):
      return 443;
    case scheme_number("ftp"):
      return 21;
    default:
      return 0;
  }
}
static_assert(special_scheme_port_number("https") == 443 &&
              special_scheme_port_number(std::string_view("ws\0", 3)) == 0);
}  // namespace detail
[[nodiscard]] constexpr std::optional<std::uint16_t> special_scheme_port(std::string_view scheme) noexcept {
  if (const auto port = detail::special_scheme_port_number(scheme); port != 0) return port;
  return std::nullopt;
}
[[nodiscard]] constexpr bool is_special_scheme(std::string_view scheme) noexcept {
  return scheme == "file" || special_scheme_port(scheme).has_value();
}

// The serialisation of a host (IPv6 in brackets, compressed).
std::string serialize_host(const Host& host);

// The parser's failure, with a short message such as
// "relative URL without a base".
struct ParseError {
  std::string message;
};

class Url;

// The basic URL parser on `input` (UTF-8; ill-formed sequences count as
// U+FFFD) with an optional base URL.
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// The URL record, kept as its serialization (the URL serializer's output,
// made once by the parser) with the offsets of its components, and the host
// as a value. Every accessor is a view of the one buffer, so a parse costs
// that buffer and at most the host's name.
class Url {
 public:
  // An empty record. OPTIMIZATION: user-provided, so that a value-initialized
  // Url (as std::expected makes one) gets its members' initializers only,
  // without the whole record being zeroed first.
  Url() noexcept {}  // NOLINT(modernize-use-equals-default)

  // Accessors over the URL record; views into this Url.
  [[nodiscard]] std::string_view scheme() const noexcept { return part(0, scheme_end_); }  // no ":"
  [[nodiscard]] std::string_view username() const noexcept;
  [[nodiscard]] std::string_view password() const noexcept;
  [[nodiscard]] const std::optional<Host>& host() const noexcept { return host_; }  // nullopt: null host
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept { return port_; }  // nullopt: none / default
  [[nodiscard]] std::optional<std::string_view> query() const noexcept;     // without "?"
  [[nodiscard]] std::optional<std::string_view> fragment() const noexcept;  // without "#"
  [[nodiscard]] bool has_opaque_path() const noexcept { return opaque_path_; }
  // The path's segments (empty when the path is opaque).
  [[nodiscard]] std::vector<std::string_view> path_segments() const;

  [[nodiscard]] bool is_special() const noexcept;
  // The special scheme's default port, if it has one.
  [[nodiscard]] std::optional<std::uint16_t> default_port() const noexcept;
  // The port the URL names, or its scheme's default port.
  [[nodiscard]] std::optional<std::uint16_t> port_or_default() const noexcept;

  // Serialisations, as the URL API of a browser reports them.
  // The URL serializer's output, kept by the record: no copy is made.
  [[nodiscard]] const std::string& href() const noexcept { return href_; }
  [[nodiscard]] std::string origin() const;     // the serialisation of origin_of(*this) (url/origin.hpp)
  [[nodiscard]] std::string pathname() const { return std::string(path_view()); }  // the URL path serializer
  [[nodiscard]] std::string host_text() const;  // "host" getter: host[:port]
  [[nodiscard]] std::string hostname() const;   // "hostname" getter
  [[nodiscard]] std::string protocol() const;   // "protocol" getter: scheme and ":"
  [[nodiscard]] std::string port_text() const;  // "port" getter: decimal, or empty
  [[nodiscard]] std::string search() const;     // "search" getter: "?" and query, or empty
  [[nodiscard]] std::string hash() const;       // "hash" getter: "#" and fragment, or empty

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

  friend std::expected<Url, ParseError> parse(std::string_view, const Url*);
  friend class Parser;

 private:
  static constexpr std::size_t none = static_cast<std::size_t>(-1);
  [[nodiscard]] std::string_view part(std::size_t from, std::size_t to) const noexcept {
    return std::string_view(href_).substr(from, to - from);
  }
  [[nodiscard]] std::size_t path_end() const noexcept {
    return query_start_ != none ? query_start_ : query_end();
  }
  [[nodiscard]] std::size_t query_end() const noexcept {
    return fragment_start_ != none ? fragment_start_ : href_.size();
  }
  [[nodiscard]] std::string_view path_view() const noexcept { return part(path_start_, path_end()); }

  // scheme ":" ["//" [username [":" password] "@"] host [":" port]] ["/."]
  // path ["?" query] ["#" fragment]
  std::string href_;
  std::optional<Host> host_;
  std::optional<std::uint16_t> port_;
  std::size_t scheme_end_ = 0;       // the ':' after the scheme
  std::size_t username_end_ = 0;     // with a host: the username is [scheme_end_ + 3, here)
  std::size_t host_start_ = 0;       // the host's serialization, [host_start_, host_end_)
  std::size_t host_end_ = 0;
  std::size_t path_start_ = 0;       // after the port, and after "/." when the serializer adds it
  std::size_t query_start_ = none;   // the '?', or none for a null query
  std::size_t fragment_start_ = none;  // the '#', or none for a null fragment
  bool opaque_path_ = false;
};

}  // namespace talvo::url
