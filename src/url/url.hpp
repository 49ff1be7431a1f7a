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
// (file has none).
[[nodiscard]] bool is_special_scheme(std::string_view scheme) noexcept;
[[nodiscard]] std::optional<std::uint16_t> special_scheme_port(std::string_view scheme) noexcept;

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

class Url {
 public:
  // Accessors over the URL record.
  [[nodiscard]] const std::string& scheme() const noexcept { return scheme_; }  // no ":"
  [[nodiscard]] const std::string& username() const noexcept { return username_; }
  [[nodiscard]] const std::string& password() const noexcept { return password_; }
  [[nodiscard]] const std::optional<Host>& host() const noexcept { return host_; }  // nullopt: null host
  [[nodiscard]] std::optional<std::uint16_t> port() const noexcept { return port_; }  // nullopt: none / default
  [[nodiscard]] const std::optional<std::string>& query() const noexcept { return query_; }
  [[nodiscard]] const std::optional<std::string>& fragment() const noexcept { return fragment_; }
  [[nodiscard]] bool has_opaque_path() const noexcept { return opaque_path_.has_value(); }
  // The path's segments (empty when the path is opaque).
  [[nodiscard]] const std::vector<std::string>& path_segments() const noexcept { return path_; }

  [[nodiscard]] bool is_special() const noexcept;
  // The special scheme's default port, if it has one.
  [[nodiscard]] std::optional<std::uint16_t> default_port() const noexcept;
  // The port the URL names, or its scheme's default port.
  [[nodiscard]] std::optional<std::uint16_t> port_or_default() const noexcept;

  // Serialisations, as the URL API of a browser reports them.
  [[nodiscard]] std::string href() const;       // the URL serializer
  [[nodiscard]] std::string origin() const;     // ASCII serialisation of the origin, "null" when opaque
  [[nodiscard]] std::string pathname() const;   // the URL path serializer
  [[nodiscard]] std::string host_text() const;  // "host" getter: host[:port]
  [[nodiscard]] std::string hostname() const;   // "hostname" getter
  [[nodiscard]] std::string protocol() const;   // "protocol" getter: scheme and ":"
  [[nodiscard]] std::string port_text() const;  // "port" getter: decimal, or empty
  [[nodiscard]] std::string search() const;     // "search" getter: "?" and query, or empty
  [[nodiscard]] std::string hash() const;       // "hash" getter: "#" and fragment, or empty

  friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

  friend std::expected<Url, ParseError> parse(std::string_view, const Url*);
  friend class Parser;

 private:
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<Host> host_;
  std::optional<std::uint16_t> port_;
  std::vector<std::string> path_;          // segments, when not opaque
  std::optional<std::string> opaque_path_; // the opaque path, when there is one
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace talvo::url
