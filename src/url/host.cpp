// WHATWG URL Standard, "Hosts" (https://url.spec.whatwg.org/#hosts): the
// host parser, the IPv4 and IPv6 parsers, the opaque-host parser, domain to
// ASCII and the host serializer. Each function opens with the algorithm it
// follows and its link; step numbers are that algorithm's.
#include "url/host.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "base/ascii.hpp"
#include "url/idna.hpp"
#include "url/percent_encoding.hpp"

namespace talvo::url {
namespace {

// OPTIMIZATION: the forbidden host and domain code points, and the bytes
// that take a host off the ASCII fast path in parse_host, as one table of
// 256 entries: one load per byte of every host.
enum : std::uint8_t { forbidden_host = 1, forbidden_domain = 2, non_ascii_or_percent = 4 };
constexpr std::array<std::uint8_t, 256> forbidden = [] {
  std::array<std::uint8_t, 256> t{};
  // Forbidden host code points (https://url.spec.whatwg.org/#forbidden-host-code-point);
  // every one is a forbidden domain code point too.
  for (const char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17))
    t[static_cast<unsigned char>(c)] = forbidden_host | forbidden_domain;
  // Forbidden domain code points (https://url.spec.whatwg.org/#forbidden-domain-code-point):
  // also the C0 controls, '%' and DEL.
  for (unsigned b = 0; b <= 0x1F; ++b) t[b] |= forbidden_domain;
  t['%'] |= forbidden_domain | non_ascii_or_percent;
  t[0x7F] |= forbidden_domain;
  for (unsigned b = 0x80; b < 256; ++b) t[b] |= non_ascii_or_percent;
  return t;
}();

bool is_forbidden_host_code_point(char c) noexcept {
  return (forbidden[static_cast<unsigned char>(c)] & forbidden_host) != 0;
}

bool is_forbidden_domain_code_point(char c) noexcept {
  return (forbidden[static_cast<unsigned char>(c)] & forbidden_domain) != 0;
}

using ascii::hex_value;
using ascii::is_digit;
using ascii::to_lower;

// IPv4 number parser, https://url.spec.whatwg.org/#ipv4-number-parser.
// Values beyond 2^32 saturate; the caller fails them. The validation-error
// flag is not kept: nothing here reports validation errors.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;  // step 1
  // Steps 3-5: decimal, or hex after "0x", or octal after a leading "0".
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  if (input.empty()) return 0;  // step 6
  // Steps 7-8: every code point a radix-R digit, and their value.
  std::uint64_t value = 0;
  for (const char c : input) {
    const int d = hex_value(c);
    if (d < 0 || static_cast<unsigned>(d) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // saturate
  }
  return value;
}

// Opaque-host parser, https://url.spec.whatwg.org/#concept-opaque-host-parser.
// Steps 2-3 only report validation errors and are left out.
std::optional<Host> parse_opaque_host(std::string_view input) {
  for (const char c : input) {  // step 1
    if (is_forbidden_host_code_point(c)) return std::nullopt;
  }
  return OpaqueHost{percent_encode(input, EncodeSet::c0_control)};  // step 4
}

}  // namespace

// Domain to ASCII, https://url.spec.whatwg.org/#concept-domain-to-ascii, with
// beStrict false (the host parser's use): step 1 is UTS #46 ToASCII,
// https://www.unicode.org/reports/tr46/#ToASCII, with the options the
// standard gives (see idna.hpp).
std::optional<std::string> domain_to_ascii(std::string_view domain) {
  // Step 1, the ASCII fast path: an ASCII domain is only lower-cased.
  // NOTE: this also covers labels that start with "xn--", whose Punycode is
  // then not validated; the WPT data (toascii.json: "xn--a",
  // "xn--1ug.example") expects them kept as written. The result is still
  // checked for forbidden domain code points and read as IPv4 when it ends
  // in a number, and it is exactly what a comparison of hosts sees.
  bool ascii = true;
  for (const char c : domain) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::optional<std::string> result;
  if (ascii) {
    result.emplace(domain);
    for (char& c : *result) c = to_lower(c);
  } else {
    result = uts46_to_ascii(domain);
  }
  if (!result || result->empty()) return std::nullopt;  // steps 2 and 3.1
  for (const char c : *result) {                        // step 3.2
    if (is_forbidden_domain_code_point(c)) return std::nullopt;
  }
  return result;  // step 5
}

// Ends in a number checker, https://url.spec.whatwg.org/#ends-in-a-number-checker.
bool ends_in_a_number(std::string_view input) {
  // Steps 1-3: the last label, ignoring one trailing empty label.
  if (!input.empty() && input.back() == '.') {
    input.remove_suffix(1);
    if (input.empty()) return false;
  }
  const auto dot = input.rfind('.');
  const auto last = dot == std::string_view::npos ? input : input.substr(dot + 1);
  // OPTIMIZATION: a number, decimal, octal or "0x" hex, starts with a digit;
  // so the last label of most names is rejected by its first byte.
  if (last.empty() || !is_digit(last.front())) return false;
  bool digits = true;
  for (const char c : last) digits = digits && is_digit(c);
  if (digits) return true;                     // step 4
  return parse_ipv4_number(last).has_value();  // steps 5-6
}

// IPv4 parser, https://url.spec.whatwg.org/#concept-ipv4-parser.
std::optional<Ipv4> parse_ipv4(std::string_view input) {
  // Steps 1-2: split on dots; one trailing empty part is dropped.
  // OPTIMIZATION: the parts are counted first and kept in fixed arrays; more
  // than four fail in step 3 before any is parsed.
  std::size_t count = 1;
  for (const char c : input) count += c == '.';
  if (count > 1 && input.back() == '.') {
    input.remove_suffix(1);
    --count;
  }
  if (count > 4) return std::nullopt;  // step 3
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0, start = 0; i < count; ++i) {  // step 5
    const auto dot = input.find('.', start);
    const auto part = input.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const auto n = parse_ipv4_number(part);
    if (!n) return std::nullopt;
    numbers[i] = *n;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {  // step 7
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::uint64_t last = numbers[count - 1];  // step 8
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  std::uint64_t address = last;  // steps 9-13
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return Ipv4{static_cast<std::uint32_t>(address)};
}

// IPv6 parser, https://url.spec.whatwg.org/#concept-ipv6-parser.
std::optional<Ipv6> parse_ipv6(std::string_view input) {
  // Steps 1-4: the address, the piece index, compress and `p`, the pointer.
  Ipv6 result{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto eof = [&] { return p >= input.size(); };
  if (at(p) == ':') {  // step 5
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (!eof()) {  // step 6
    if (piece == 8) return std::nullopt;  // step 6.1
    if (input[p] == ':') {                // step 6.2
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;  // steps 6.3-6.4: up to four hex digits
    while (length < 4 && !eof() && hex_value(input[p]) >= 0) {
      value = value * 0x10 + static_cast<unsigned>(hex_value(input[p]));
      ++p;
      ++length;
    }
    if (!eof() && input[p] == '.') {  // step 6.5: an IPv4 address in the last two pieces
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      unsigned numbers_seen = 0;
      while (!eof()) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (input[p] == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (eof() || !is_digit(input[p])) return std::nullopt;
        while (!eof() && is_digit(input[p])) {
          const auto number = static_cast<unsigned>(input[p] - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;  // leading zero
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        result.pieces[piece] = static_cast<std::uint16_t>(result.pieces[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;  // step 6.5.6
      break;
    }
    if (!eof() && input[p] == ':') {  // step 6.6
      ++p;
      if (eof()) return std::nullopt;
    } else if (!eof()) {  // step 6.7
      return std::nullopt;
    }
    result.pieces[piece] = static_cast<std::uint16_t>(value);  // steps 6.8-6.9
    ++piece;
  }
  if (compress) {  // step 7: move the pieces after the compression to the end
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(result.pieces[piece], result.pieces[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {  // step 8
    return std::nullopt;
  }
  return result;
}

// Host parser, https://url.spec.whatwg.org/#concept-host-parser.
std::expected<Host, ParseError> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {  // step 1
    auto v6 = input.size() >= 2 && input.back() == ']'
                  ? parse_ipv6(input.substr(1, input.size() - 2))
                  : std::nullopt;
    if (!v6) return std::unexpected(ParseError{"invalid IPv6 address"});
    return Host{*v6};
  }
  if (is_opaque) {  // step 2
    auto opaque = parse_opaque_host(input);
    if (!opaque) return std::unexpected(ParseError{"invalid domain character"});
    return std::move(*opaque);
  }
  // OPTIMIZATION: an ASCII host without '%' is its own percent-decoding and
  // UTF-8 decoding, and domain to ASCII only lower-cases it (see
  // domain_to_ascii). The checks run on the host as written (none of them
  // depends on case), so the one copy made is the lower-cased name.
  std::uint8_t seen = 0;
  for (const char c : input) seen |= forbidden[static_cast<unsigned char>(c)];
  if ((seen & non_ascii_or_percent) == 0) {
    if (input.empty() || (seen & forbidden_domain) != 0)
      return std::unexpected(ParseError{"invalid domain name"});
    if (ends_in_a_number(input)) {  // step 7
      const auto v4 = parse_ipv4(input);
      if (!v4) return std::unexpected(ParseError{"invalid IPv4 address"});
      return Host{*v4};
    }
    Domain domain{std::string(input)};
    for (char& c : domain.name) c = to_lower(c);
    return Host{std::move(domain)};
  }
  // Steps 4-6: percent-decode, UTF-8 decode without BOM, domain to ASCII.
  // A copy is made only when there is something to decode or to repair.
  std::string decoded;
  std::string_view domain = input;
  if (domain.find('%') != std::string_view::npos) domain = decoded = percent_decode(domain);
  if (!is_valid_utf8(domain)) domain = decoded = utf8_sanitize(domain);
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return std::unexpected(ParseError{"invalid domain name"});
  if (ends_in_a_number(*ascii)) {  // step 7
    auto v4 = parse_ipv4(*ascii);
    if (!v4) return std::unexpected(ParseError{"invalid IPv4 address"});
    return Host{*v4};
  }
  return Host{Domain{std::move(*ascii)}};  // step 8
}

// Host serializer, https://url.spec.whatwg.org/#concept-host-serializer: a
// domain, opaque host or empty host as it is (step 3); IPv4 and IPv6
// addresses through their serializers (steps 1-2).
void append_serialized_host(std::string& out, const Host& host) {
  struct Visitor {
    std::string& out;
    void operator()(const Domain& d) const { out += d.name; }
    void operator()(const OpaqueHost& o) const { out += o.text; }
    void operator()(const EmptyHost&) const {}
    // IPv4 serializer, https://url.spec.whatwg.org/#concept-ipv4-serializer:
    // four decimal numbers, most significant first, joined by '.'.
    void operator()(const Ipv4& v4) const {
      for (int shift = 24; shift >= 0; shift -= 8) {
        char buf[4];
        const auto r = std::to_chars(buf, buf + sizeof buf, (v4.address >> shift) & 0xFFu);
        out.append(buf, r.ptr);
        if (shift != 0) out += '.';
      }
    }
    void operator()(const Ipv6& v6) const {
      // IPv6 serializer, https://url.spec.whatwg.org/#concept-ipv6-serializer,
      // in brackets (host serializer step 2). Steps 2-3: compress the first
      // longest run of two or more zero pieces.
      std::size_t best_start = 8, best_len = 1;
      for (std::size_t i = 0; i < 8;) {
        if (v6.pieces[i] != 0) {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < 8 && v6.pieces[j] == 0) ++j;
        if (j - i > best_len) {
          best_start = i;
          best_len = j - i;
        }
        i = j;
      }
      out += '[';
      bool ignore0 = false;                  // step 4
      for (std::size_t i = 0; i < 8; ++i) {  // step 5
        if (ignore0 && v6.pieces[i] == 0) continue;
        ignore0 = false;
        if (i == best_start) {
          out += i == 0 ? "::" : ":";
          ignore0 = true;
          continue;
        }
        char buf[8];
        const auto r = std::to_chars(buf, buf + sizeof buf, v6.pieces[i], 16);
        out.append(buf, r.ptr);
        if (i != 7) out += ':';
      }
      out += ']';
    }
  };
  std::visit(Visitor{out}, host);
}

std::string serialize_host(const Host& host) {
  std::string out;
  append_serialized_host(out, host);
  return out;
}

}  // namespace talvo::url
