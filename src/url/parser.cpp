// WHATWG URL Standard, "URL parsing": the basic URL parser's state machine,
// without a state override (nothing here implements the URL setters).
// Input is UTF-8 and is walked byte by byte: every delimiter is ASCII, and a
// non-ASCII code point is either percent-encoded byte by byte (which is its
// UTF-8 percent-encoding) or handed to the host parser as part of a buffer.
//
// OPTIMIZATION: the parser writes the URL's serialization as it goes, in the
// order the URL serializer would (scheme, authority, path, query, fragment),
// into the one string the Url keeps, and notes where each component starts.
// Every buffer of the standard's algorithm that holds input as it is (the
// authority, the host, the port) is a range of the input, not a copy; the
// path's segments, the query and the fragment are percent-encoded straight
// into the serialization. So a parse of an ordinary address allocates the
// serialization and, for a domain, its name.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.hpp"
#include "url/host.hpp"
#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace talvo::url {
namespace {

// The states of the basic URL parser,
// https://url.spec.whatwg.org/#concept-basic-url-parser, each under the
// standard's name and with the link to its section; Parser::run has one case
// per state.
enum class State {
  // "scheme start state": an ASCII alpha begins a scheme; anything else
  // means the input has none.
  // https://url.spec.whatwg.org/#scheme-start-state
  scheme_start,
  // "scheme state": the scheme up to its ':', then where its kind leads
  // (file, special with or without a base of the same scheme, or not
  // special: an authority or an opaque path).
  // https://url.spec.whatwg.org/#scheme-state
  scheme,
  // "no scheme state": a relative reference, resolved against the base (a
  // base with an opaque path takes only a fragment).
  // https://url.spec.whatwg.org/#no-scheme-state
  no_scheme,
  // "special relative or authority state": "//" begins an authority, any
  // other input is relative to the base.
  // https://url.spec.whatwg.org/#special-relative-or-authority-state
  special_relative_or_authority,
  // "path or authority state": after "scheme:/" of a scheme that is not
  // special, a second '/' begins an authority, anything else the path.
  // https://url.spec.whatwg.org/#path-or-authority-state
  path_or_authority,
  // "relative state": takes the base's scheme and, unless the input starts
  // its own, the base's authority, path and query.
  // https://url.spec.whatwg.org/#relative-state
  relative,
  // "relative slash state": after one slash of a relative reference, a
  // second one begins an authority; otherwise the base's authority stays.
  // https://url.spec.whatwg.org/#relative-slash-state
  relative_slash,
  // "special authority slashes state": expects "//" after a special scheme.
  // https://url.spec.whatwg.org/#special-authority-slashes-state
  special_authority_slashes,
  // "special authority ignore slashes state": skips any further '/' and '\'.
  // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
  special_authority_ignore_slashes,
  // "authority state": collects the authority; up to its last '@' it is the
  // credentials (username, then after the first ':' the password).
  // https://url.spec.whatwg.org/#authority-state
  authority,
  // "host state" and "hostname state" (the same steps without a state
  // override): the host up to ':' (outside brackets) or the end of the
  // authority, through the host parser.
  // https://url.spec.whatwg.org/#host-state
  host,
  // "port state": decimal digits up to the end of the authority; the
  // scheme's default port is dropped.
  // https://url.spec.whatwg.org/#port-state
  port,
  // "file state": the scheme is "file"; a base of scheme file lends its host,
  // path and query to a relative reference.
  // https://url.spec.whatwg.org/#file-state
  file,
  // "file slash state": after one slash, a second begins the file host;
  // otherwise the base's host (and a drive letter of its path) stays.
  // https://url.spec.whatwg.org/#file-slash-state
  file_slash,
  // "file host state": the host of a file URL ("localhost" becomes empty),
  // or a Windows drive letter that is the path's first segment instead.
  // https://url.spec.whatwg.org/#file-host-state
  file_host,
  // "path start state": where the path begins (or, for a URL that is not
  // special, where a query or fragment follows no path).
  // https://url.spec.whatwg.org/#path-start-state
  path_start,
  // "path state": the path's segments, with "." and ".." segments (also
  // percent-encoded) resolved as they end.
  // https://url.spec.whatwg.org/#path-state
  path,
  // "opaque path state" (once "cannot-be-a-base-URL path state"): a path
  // that is one string, as in "mailto:" or "data:" URLs.
  // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state
  opaque_path,
  // "query state": percent-encoded with the query, or for special schemes
  // the special-query, percent-encode set; always UTF-8 here.
  // https://url.spec.whatwg.org/#query-state
  query,
  // "fragment state": percent-encoded with the fragment percent-encode set.
  // https://url.spec.whatwg.org/#fragment-state
  fragment,
};

constexpr char eof = '\0';  // `at()` past the end; real NULs are checked by index

using ascii::is_alpha;
using ascii::is_digit;
using ascii::equals_ignoring_case;

constexpr std::array<bool, 256> scheme_code_points = [] {
  std::array<bool, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto c = static_cast<char>(b);
    table[b] = ascii::is_alphanumeric(c) || c == '+' || c == '-' || c == '.';
  }
  return table;
}();
bool is_scheme_code_point(char c) noexcept { return scheme_code_points[static_cast<unsigned char>(c)]; }

// OPTIMIZATION: most segments are neither; they are told apart by their
// length and first byte before any comparison.
bool may_be_dots(std::string_view s) noexcept {
  return !s.empty() && s.size() <= 6 && (s[0] == '.' || s[0] == '%');
}
bool is_single_dot(std::string_view s) noexcept {
  return may_be_dots(s) && (s == "." || equals_ignoring_case(s, "%2e"));
}
bool is_double_dot(std::string_view s) noexcept {
  return may_be_dots(s) &&
         (s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
          equals_ignoring_case(s, "%2e%2e"));
}

// "Windows drive letter": an ASCII alpha and ':' or '|'; normalized: ':' only.
bool is_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}
bool starts_with_windows_drive_letter(std::string_view s) noexcept {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// The bytes a scan for the end of a component stops at: a 256-entry table,
// and the same set as `outside` (every byte below 0x21 or above 0x7E, when
// set) and a list of at most 16 other bytes, for the scan that reads 16
// bytes at a time.
struct StopSet {
  std::array<bool, 256> has{};
  bool outside = false;
  std::array<char, 16> listed{};
  std::size_t listed_count = 0;

  // Stops at `bytes`, and with `any_outside` at every byte outside 0x21-0x7E.
  constexpr StopSet(std::string_view bytes, bool any_outside) : outside(any_outside) {
    for (const char b : bytes) has[static_cast<unsigned char>(b)] = true;
    if (outside) {
      for (unsigned b = 0; b < 256; ++b) has[b] = has[b] || b < 0x21 || b > 0x7E;
    }
    list();
  }
  // The bytes of `table` that are not 0.
  constexpr explicit StopSet(const std::array<std::uint8_t, 256>& table) : outside(true) {
    for (unsigned b = 0; b < 256; ++b) {
      has[b] = table[b] != 0;
      // Every set here stops at the C0 controls, space, DEL and non-ASCII.
      if ((b < 0x21 || b > 0x7E) && !has[b]) outside = false;
    }
    list();
  }
  constexpr bool operator()(char b) const noexcept { return has[static_cast<unsigned char>(b)]; }

 private:
  constexpr void list() {
    for (unsigned b = 0; b < 256; ++b) {
      if (!has[b] || (outside && (b < 0x21 || b > 0x7E))) continue;
      if (listed_count < listed.size()) listed[listed_count] = static_cast<char>(b);
      ++listed_count;
    }
  }
};

#if defined(__SSE2__)
// The bytes of `v` equal to one of the listed bytes of `Stops`.
template <const StopSet& Stops, std::size_t... J>
[[gnu::always_inline]] inline __m128i listed_hits(__m128i v, std::index_sequence<J...>) noexcept {
  return (_mm_setzero_si128() | ... | _mm_cmpeq_epi8(v, _mm_set1_epi8(Stops.listed[J])));
}

// The bytes of the 16 at `at` that `Stops` has, one bit each.
template <const StopSet& Stops>
[[gnu::always_inline]] inline unsigned stop_mask(const char* at) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hit = listed_hits<Stops>(v, std::make_index_sequence<Stops.listed_count>{});
  if constexpr (Stops.outside) {
    // Signed: the bytes from 0x80 on are below 0x21 too.
    hit |= _mm_cmplt_epi8(v, _mm_set1_epi8(0x21)) | _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The first index from `i` on of a byte of `text` in `Stops`, or its size.
// OPTIMIZATION: with SSE2 16 bytes at a time, and the last bytes as the 16
// that end the input; most components end within the first 16 bytes.
template <const StopSet& Stops>
std::size_t find_stop(std::string_view text, std::size_t i) noexcept {
  static_assert(Stops.listed_count <= Stops.listed.size(), "at most 16 bytes besides the outside ones");
  const char* in = text.data();
  const std::size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) {
      if (const unsigned mask = stop_mask<Stops>(in + i); mask != 0)
        return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    if (i == n) return n;
    const unsigned mask = stop_mask<Stops>(in + n - 16) >> (i - (n - 16));
    return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  while (i < n && !Stops(in[i])) ++i;
  return i;
}

// Bytes that end a run of the authority and host states; special schemes
// also end them at '\'.
constexpr StopSet authority_end{"@/?#", false}, authority_end_special{"@/?#\\", false};
constexpr StopSet host_end{":[]/?#", false}, host_end_special{":[]/?#\\", false};

// The runs of the states that percent-encode what they read: for each byte,
// whether it ends the run, and whether the run's encode set has it.
// OPTIMIZATION: one table load per byte answers both.
struct EncodedRun {
  enum : std::uint8_t { ends = 1, encoded = 2 };
  std::array<std::uint8_t, 256> kind{};
  constexpr EncodedRun(std::string_view end_bytes, EncodeSet set) {
    for (unsigned b = 0; b < 256; ++b) {
      if (in_encode_set(static_cast<unsigned char>(b), set)) kind[b] = encoded;
    }
    for (const char b : end_bytes) kind[static_cast<unsigned char>(b)] = ends;
  }
};
constexpr EncodedRun path_run{"/?#", EncodeSet::path}, path_run_special{"/?#\\", EncodeSet::path};
constexpr EncodedRun opaque_path_run{"?# ", EncodeSet::c0_control};
constexpr EncodedRun query_run{"#", EncodeSet::query}, special_query_run{"#", EncodeSet::special_query};
constexpr EncodedRun fragment_run{"", EncodeSet::fragment};
// Where each run's scan stops: a byte that ends it or is encoded.
constexpr StopSet path_stops{path_run.kind}, path_stops_special{path_run_special.kind};
constexpr StopSet opaque_path_stops{opaque_path_run.kind};
constexpr StopSet query_stops{query_run.kind}, special_query_stops{special_query_run.kind};
constexpr StopSet fragment_stops{fragment_run.kind};
static_assert(path_stops.outside && path_stops_special.outside && opaque_path_stops.outside && query_stops.outside &&
              special_query_stops.outside && fragment_stops.outside);

constexpr char hex_upper[] = "0123456789ABCDEF";

// UTF-8 percent-encode of one byte of a code point.
void encode_byte(std::string& out, char c, EncodeSet set) {
  const auto b = static_cast<unsigned char>(c);
  if (!in_encode_set(b, set)) {
    out += c;
    return;
  }
  const char escape[3] = {'%', hex_upper[b >> 4], hex_upper[b & 0x0F]};
  out.append(escape, 3);
}

// Preprocessing: strip leading and trailing C0 control or space, remove
// every ASCII tab or newline, and make ill-formed UTF-8 into U+FFFD.
// OPTIMIZATION: the result is a view of `input` unless a tab or newline has
// to go or a byte is no UTF-8; only then `storage` holds a copy. The scan for
// them reads 16 bytes at a time with SSE2 (eight without): a block with no
// byte below 0x20 has no tab or newline, and its bytes with the high bit set
// are the non-ASCII ones. `non_ascii` tells the caller how many there are.
std::string_view preprocess(std::string_view input, std::string& storage, std::size_t& non_ascii) {
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && c0_or_space(input.back())) input.remove_suffix(1);
  bool controls = false;  // perhaps a tab or newline
  non_ascii = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (input.size() >= 16) {
    unsigned high = 0, low = 0;
    // The bytes of the block at `at` from its index `first` on.
    const auto block = [&](std::size_t at, unsigned first) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input.data() + at));
      const unsigned h = static_cast<unsigned>(_mm_movemask_epi8(v)) >> first;
      // Signed: the bytes from 0x80 on are below 0x20 too; `h` takes them out.
      low |= (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)))) >> first) & ~h;
      high |= h;
    };
    for (; i + 16 <= input.size(); i += 16) block(i, 0);
    if (i < input.size()) block(input.size() - 16, static_cast<unsigned>(16 - (input.size() - i)));
    i = input.size();
    controls = low != 0;
    non_ascii = high != 0 ? 1 : 0;  // counted below
  }
#endif
  constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  std::uint64_t high = 0, low = 0;  // a high bit set: some byte >= 0x80, or < 0x20
  for (; i + 8 <= input.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, input.data() + i, 8);
    high |= word;
    low |= (word - 0x20 * ones) & ~word;
  }
  for (; i < input.size(); ++i) {
    const auto b = static_cast<std::uint64_t>(static_cast<unsigned char>(input[i]));
    high |= b;
    low |= b < 0x20 ? 0x80 : 0;
  }
  controls = controls || (low & highs) != 0;
  if (non_ascii != 0 || (high & highs) != 0) {
    non_ascii = 0;
    for (const char c : input) non_ascii += static_cast<unsigned char>(c) >= 0x80;
  }
  const auto tab_or_newline = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
  if (controls && std::any_of(input.begin(), input.end(), tab_or_newline)) {
    storage.reserve(input.size());
    for (const char c : input) {
      if (!tab_or_newline(c)) storage += c;
    }
    input = storage;
  }
  if (non_ascii != 0 && !is_valid_utf8(input)) {
    storage = utf8_sanitize(input);
    input = storage;
  }
  return input;
}

}  // namespace

class Parser {
 public:
  // Parses into `url`, a default Url.
  Parser(std::string_view input, const Url* base, Url& url) : base_(base), url_(url) {
    std::size_t non_ascii = 0;
    input_ = preprocess(input, storage_, non_ascii);
    // The serialization is about the input's size: plus two bytes for each
    // non-ASCII byte (percent-encoded, or in a host's Punycode), an eighth
    // for other bytes that are percent-encoded, what a relative address
    // takes from its base, and a little for "//", "/." and the like.
    out_.reserve(input_.size() + 2 * non_ascii + input_.size() / 8 +
                 (base ? base->href_.size() : 0) + 16);
  }

  // The parser's failure, or nullopt once `url` holds the URL.
  std::optional<ParseError> run();

 private:
  static constexpr std::size_t none = Url::none;

  [[nodiscard]] bool at_eof() const noexcept { return p_ >= input_.size(); }
  // `length` bytes of the input from `from`, both known to be in range.
  // OPTIMIZATION: the views of the hot loops skip substr's range checks.
  [[nodiscard]] std::string_view input_at(std::size_t from, std::size_t length) const noexcept {
    return std::string_view(input_.data() + from, length);
  }
  [[nodiscard]] char c() const noexcept { return at_eof() ? eof : input_[p_]; }
  [[nodiscard]] std::string_view remaining() const noexcept {
    return p_ + 1 < input_.size() ? input_.substr(p_ + 1) : std::string_view();
  }
  [[nodiscard]] std::string_view from_pointer() const noexcept {
    return at_eof() ? std::string_view() : input_.substr(p_);
  }
  // Decrease the pointer by one; the loop increases it again. Wrapping to
  // SIZE_MAX and back to 0 is how "pointer = -1" restarts the input.
  void back() noexcept { --p_; }
  [[nodiscard]] bool special() const noexcept { return special_; }
  // The run of input from the pointer (a byte the state has already found
  // ordinary) up to, not including, the next byte in `stop`, or the end. The
  // caller handles the run as the state would byte by byte and then calls
  // `skip` with it.
  template <const StopSet& Stops>
  [[nodiscard]] std::string_view run_until() const noexcept {
    const std::size_t q = find_stop<Stops>(input_, p_ + 1);
    return input_at(p_, q - p_);
  }
  // Leave the pointer on the run's last byte; the loop steps past it.
  void skip(std::string_view run) noexcept { p_ += run.size() - 1; }
  // Appends `count` bytes that `write` writes from the pointer it is given.
  // NOTE: GCC 12's resize_and_overwrite hands its callback the new capacity
  // in place of the new size when the string grows; so the sizes here are
  // this function's own.
  template <typename Write>
  void append_written(std::size_t count, Write&& write) {
    const std::size_t from = out_.size();
    out_.resize_and_overwrite(from + count, [&](char* to, std::size_t /*capacity*/) {
      write(to + from);
      return from + count;
    });
  }
  // The run from the pointer (a byte the state has already found ordinary)
  // up to the next byte that ends it, UTF-8 percent-encoded into the
  // serialization as the state would do byte by byte; the pointer is left on
  // the run's last byte.
  template <const EncodedRun& Run, const StopSet& Stops>
  void encode_run() {
    const auto* in = reinterpret_cast<const unsigned char*>(input_.data());
    const std::size_t n = input_.size();
    std::size_t start = p_, i = p_;
    for (;;) {
      i = find_stop<Stops>(input_, i);
      if (i == n || Run.kind[in[i]] == EncodedRun::ends) break;
      out_.append(input_.data() + start, i - start);
      // OPTIMIZATION: the encoded bytes that follow one another (those of
      // a non-ASCII code point, say) written at once.
      std::size_t end = i + 1;
      while (end < n && Run.kind[in[end]] == EncodedRun::encoded) ++end;
      append_written(3 * (end - i), [&](char* w) {
        for (std::size_t k = i; k < end; ++k, w += 3) {
          w[0] = '%';
          w[1] = hex_upper[in[k] >> 4];
          w[2] = hex_upper[in[k] & 0x0F];
        }
      });
      start = i = end;
    }
    out_.append(input_.data() + start, i - start);
    p_ = i - 1;
  }

  // The buffer of the authority, host, port and file host states: always a
  // range of the input that ends right before the pointer.
  [[nodiscard]] bool buffer_empty() const noexcept { return buffer_start_ == none; }
  [[nodiscard]] std::string_view buffer() const noexcept {
    return buffer_empty() ? std::string_view() : input_at(buffer_start_, p_ - buffer_start_);
  }
  void buffer_append(std::string_view run) noexcept {
    if (buffer_empty()) buffer_start_ = static_cast<std::size_t>(run.data() - input_.data());
  }
  void buffer_clear() noexcept { buffer_start_ = none; }

  // Sets the scheme; nothing but the scheme has been written yet.
  void set_scheme(std::string_view scheme) {
    default_port_ = detail::special_scheme_port_number(scheme);
    file_ = detail::scheme_number(scheme) == detail::scheme_number("file");
    special_ = file_ || default_port_ != 0;
    if (scheme.data() != out_.data()) out_.assign(scheme);
    url_.scheme_end_ = out_.size();
    out_ += ':';
  }
  [[nodiscard]] bool is_end_of_authority() const noexcept {
    const char ch = c();
    return at_eof() || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\');
  }

  // "//" and, as they come, the username and password.
  void begin_authority() {
    if (authority_started_) return;
    authority_started_ = true;
    out_ += "//";
  }
  // Sets the host, or replaces the one already written (the file states do):
  // nothing after the host has been written yet.
  void set_host(Host&& host) {
    if (host_written_) {
      out_.resize(url_.host_start_);
    } else {
      begin_authority();
      // Credentials: "username[:password]@", the ':' only with a password,
      // the '@' only with either.
      const std::size_t username_start = url_.scheme_end_ + 3;
      if (!password_token_seen_) url_.username_end_ = out_.size();
      if (password_token_seen_ && out_.size() == url_.username_end_ + 1) out_.pop_back();
      if (out_.size() > username_start) out_ += '@';
      url_.host_start_ = out_.size();
      host_written_ = true;
    }
    append_serialized_host(out_, host);
    url_.host_end_ = out_.size();
    url_.host_ = std::move(host);
  }
  void set_port(std::uint16_t port) {
    url_.port_ = port;
    char digits[6];
    const auto r = std::to_chars(digits, digits + sizeof digits, port);
    out_ += ':';
    out_.append(digits, r.ptr);
  }
  // The path starts where the authority ends; called before anything of the
  // path, query or fragment is written.
  void start_path() {
    if (path_started_) return;
    path_started_ = true;
    url_.path_start_ = out_.size();
  }
  [[nodiscard]] std::string_view path() const noexcept {
    return std::string_view(out_).substr(url_.path_start_);
  }
  // A new path segment: "/" and then its bytes, appended as they come.
  void open_segment() {
    start_path();
    segment_start_ = out_.size();
    segment_open_ = true;
    out_ += '/';
  }
  void begin_query() {
    start_path();
    url_.query_start_ = out_.size();
    out_ += '?';
  }
  void begin_fragment() {
    start_path();
    url_.fragment_start_ = out_.size();
    out_ += '#';
  }

  void shorten_path() {
    // The path is the last component written; each segment is "/" segment.
    const std::string_view path = this->path();
    if (path.empty()) return;
    const auto last = path.rfind('/');
    if (file_ && last == 0 && is_normalized_windows_drive_letter(path.substr(1))) return;
    out_.resize(url_.path_start_ + last);
  }
  // The base's username, password, host and port, as its serialization has them.
  void copy_base_authority() {
    if (!base_->host_) return;  // then it has no credentials either
    const std::size_t shift = out_.size() - (base_->scheme_end_ + 1);
    out_.append(base_->part(base_->scheme_end_ + 1, base_->path_start_));
    authority_started_ = host_written_ = true;
    url_.username_end_ = base_->username_end_ + shift;
    url_.host_start_ = base_->host_start_ + shift;
    url_.host_end_ = base_->host_end_ + shift;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }
  void copy_base_path() {
    start_path();
    out_.append(base_->path_view());
  }
  void copy_base_query() {
    if (base_->query_start_ == none) return;
    begin_query();
    out_.append(base_->part(base_->query_start_ + 1, base_->query_end()));
  }
  // After the base's path, at the input's '?', '#' or end: a query of the
  // input replaces the base's; a fragment or the end keeps it.
  void query_or_fragment_after_base(char ch) {
    if (ch == '?' && !at_eof()) {
      begin_query();
      state_ = State::query;
      return;
    }
    copy_base_query();
    if (ch == '#' && !at_eof()) {
      begin_fragment();
      state_ = State::fragment;
    }
  }
  static ParseError failure(const char* message) { return ParseError{message}; }
  void finish();

  std::string storage_;  // the preprocessed input, when it differs from the input
  std::string_view input_;
  const Url* base_;
  Url& url_;
  std::string& out_ = url_.href_;  // the serialization being written
  std::size_t p_ = 0;
  State state_ = State::scheme_start;
  std::size_t buffer_start_ = none;
  std::size_t segment_start_ = 0;  // the '/' of the path segment being written
  std::uint32_t port_ = 0;         // the port state's digits, saturated above 65535
  std::uint16_t default_port_ = 0;  // url_'s scheme's default port, 0 for none
  bool special_ = false;           // whether url_'s scheme is special
  bool file_ = false;              // whether url_'s scheme is "file"
  bool authority_started_ = false, host_written_ = false, path_started_ = false;
  bool segment_open_ = false;
  bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
};

std::optional<ParseError> Parser::run() {
  for (;; ++p_) {
    const char ch = c();
    switch (state_) {
      case State::scheme_start:
        if (is_alpha(ch)) {
          out_ += ascii::to_lower(ch);  // the scheme is written as it is read
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
          back();
        }
        break;

      case State::scheme:
        if (!at_eof() && is_scheme_code_point(ch)) {
          // The rest of the scheme at once, lower-cased as it is written.
          std::size_t q = p_ + 1;
          while (q < input_.size() && is_scheme_code_point(input_[q])) ++q;
          const std::string_view run = input_at(p_, q - p_);
          append_written(run.size(), [&](char* w) {
            for (const char b : run) *w++ = ascii::to_lower(b);
          });
          p_ = q - 1;
        } else if (ch == ':' && !at_eof()) {
          set_scheme(out_);
          if (file_) {
            state_ = State::file;
          } else if (special() && base_ != nullptr && base_->scheme() == url_.scheme()) {
            state_ = State::special_relative_or_authority;
          } else if (special()) {
            state_ = State::special_authority_slashes;
          } else if (remaining().starts_with('/')) {
            state_ = State::path_or_authority;
            ++p_;
          } else {
            url_.opaque_path_ = true;
            start_path();
            state_ = State::opaque_path;
          }
        } else {
          // Not a scheme after all: start over in the no-scheme state.
          out_.clear();
          state_ = State::no_scheme;
          p_ = static_cast<std::size_t>(-1);
        }
        break;

      case State::no_scheme:
        if (base_ == nullptr || (base_->has_opaque_path() && (ch != '#' || at_eof()))) {
          return failure("relative URL without a base");
        }
        if (base_->has_opaque_path()) {
          set_scheme(base_->scheme());
          url_.opaque_path_ = true;
          copy_base_path();
          copy_base_query();
          begin_fragment();
          state_ = State::fragment;
        } else {
          state_ = base_->scheme() != "file" ? State::relative : State::file;
          back();
        }
        break;

      case State::special_relative_or_authority:
        if (ch == '/' && remaining().starts_with('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++p_;
        } else {
          state_ = State::relative;
          back();
        }
        break;

      case State::path_or_authority:
        if (ch == '/') {
          state_ = State::authority;
        } else {
          state_ = State::path;
          back();
        }
        break;

      case State::relative:
        set_scheme(base_->scheme());
        if (ch == '/' || (special() && ch == '\\')) {
          state_ = State::relative_slash;
        } else {
          // The base's authority, path and query.
          copy_base_authority();
          copy_base_path();
          if (ch != '?' && ch != '#' && !at_eof()) {
            // The query becomes null (it is never copied).
            shorten_path();
            state_ = State::path;
            back();
          } else {
            query_or_fragment_after_base(ch);
          }
        }
        break;

      case State::relative_slash:
        if (special() && (ch == '/' || ch == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (ch == '/') {
          state_ = State::authority;
        } else {
          copy_base_authority();
          state_ = State::path;
          back();
        }
        break;

      case State::special_authority_slashes:
        state_ = State::special_authority_ignore_slashes;
        if (ch == '/' && remaining().starts_with('/')) {
          ++p_;
        } else {
          back();
        }
        break;

      case State::special_authority_ignore_slashes:
        if (ch != '/' && ch != '\\') {
          state_ = State::authority;
          back();
        }
        break;

      case State::authority:
        if (ch == '@') {
          // The buffer so far is credentials: percent-encoded into the
          // username, or after the first ':' into the password.
          begin_authority();
          if (at_sign_seen_) out_ += "%40";  // the '@' seen before it
          at_sign_seen_ = true;
          for (const char b : buffer()) {
            if (b == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              url_.username_end_ = out_.size();
              out_ += ':';
              continue;
            }
            encode_byte(out_, b, EncodeSet::userinfo);
          }
          buffer_clear();
        } else if (is_end_of_authority()) {
          if (at_sign_seen_ && buffer_empty()) return failure("host missing");
          // Back to the start of the buffer: it is read again as the host.
          if (!buffer_empty()) p_ = buffer_start_;
          back();
          buffer_clear();
          state_ = State::host;
        } else {
          const auto run = special() ? run_until<authority_end_special>() : run_until<authority_end>();
          buffer_append(run);
          skip(run);
        }
        break;

      case State::host:
        if (ch == ':' && !inside_brackets_ && !at_eof()) {
          if (buffer_empty()) return failure("host missing");
          auto host = parse_host(buffer(), !special());
          if (!host) return std::move(host.error());
          set_host(std::move(*host));
          buffer_clear();
          state_ = State::port;
        } else if (is_end_of_authority()) {
          if (special() && buffer_empty()) return failure("host missing");
          auto host = parse_host(buffer(), !special());
          if (!host) return std::move(host.error());
          set_host(std::move(*host));
          buffer_clear();
          state_ = State::path_start;
          back();
        } else if (ch == '[' || ch == ']') {
          inside_brackets_ = ch == '[';
          buffer_append(input_at(p_, 1));
        } else {
          const auto run = special() ? run_until<host_end_special>() : run_until<host_end>();
          buffer_append(run);
          skip(run);
        }
        break;

      case State::port:
        if (!at_eof() && is_digit(ch)) {
          buffer_append(input_at(p_, 1));
          port_ = std::min<std::uint32_t>(port_ * 10 + static_cast<std::uint32_t>(ch - '0'), 65536);
        } else if (is_end_of_authority()) {
          if (!buffer_empty()) {
            if (port_ > 65535) return failure("port out of range");
            const auto value = static_cast<std::uint16_t>(port_);
            // The scheme's default port is not kept.
            if (default_port_ == 0 || default_port_ != value) set_port(value);
            buffer_clear();
          }
          state_ = State::path_start;
          back();
        } else {
          return failure("invalid port");
        }
        break;

      case State::file:
        set_scheme("file");
        set_host(EmptyHost{});
        if (ch == '/' || ch == '\\') {
          state_ = State::file_slash;
        } else if (base_ != nullptr && base_->scheme() == "file") {
          // The base's host, path and query.
          if (base_->host_) set_host(Host(*base_->host_));
          if (ch != '?' && ch != '#' && !at_eof()) {
            // The query becomes null (it is never copied).
            if (!starts_with_windows_drive_letter(from_pointer())) {
              copy_base_path();
              shorten_path();
            }  // else the path is empty
            state_ = State::path;
            back();
          } else {
            copy_base_path();
            query_or_fragment_after_base(ch);
          }
        } else {
          state_ = State::path;
          back();
        }
        break;

      case State::file_slash:
        if (ch == '/' || ch == '\\') {
          state_ = State::file_host;
        } else {
          if (base_ != nullptr && base_->scheme() == "file") {
            if (base_->host_) set_host(Host(*base_->host_));
            const auto base_segments = base_->path_segments();
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_segments.empty() &&
                is_normalized_windows_drive_letter(base_segments[0])) {
              start_path();
              out_ += '/';
              out_ += base_segments[0];
            }
          }
          state_ = State::path;
          back();
        }
        break;

      case State::file_host:
        if (at_eof() || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
          const std::string_view buffer = this->buffer();
          back();
          if (is_windows_drive_letter(buffer)) {
            // The Windows drive letter quirk: the buffer is kept and becomes
            // the first path segment in the path state.
            open_segment();
            out_ += buffer;
            state_ = State::path;
          } else if (buffer.empty()) {
            set_host(EmptyHost{});
            state_ = State::path_start;
          } else {
            auto host = parse_host(buffer, !special());
            if (!host) return std::move(host.error());
            const auto* domain = std::get_if<Domain>(&*host);
            if (domain != nullptr && domain->name == "localhost") {
              set_host(EmptyHost{});
            } else {
              set_host(std::move(*host));
            }
            state_ = State::path_start;
          }
          buffer_clear();
        } else {
          buffer_append(input_at(p_, 1));
        }
        break;

      case State::path_start:
        if (special()) {
          state_ = State::path;
          if (ch != '/' && ch != '\\') back();
        } else if (ch == '?' && !at_eof()) {
          begin_query();
          state_ = State::query;
        } else if (ch == '#' && !at_eof()) {
          begin_fragment();
          state_ = State::fragment;
        } else if (!at_eof()) {
          state_ = State::path;
          if (ch != '/') back();
        }
        break;

      case State::path:
        // OPTIMIZATION: one segment after another in this loop rather than
        // each through the state dispatch; it leaves the pointer where the
        // path ends (the end of the input, a '?' or a '#').
        for (;;) {
          if (!segment_open_) open_segment();
          const char b = c();
          const bool slash = !at_eof() && (b == '/' || (special() && b == '\\'));
          if (at_eof() || slash || b == '?' || b == '#') {
            // The buffer is the segment written since its '/'.
            const std::string_view buffer = std::string_view(out_).substr(segment_start_ + 1);
            if (is_double_dot(buffer)) {
              out_.resize(segment_start_);
              shorten_path();
              if (!slash) out_ += '/';  // an empty last segment
            } else if (is_single_dot(buffer)) {
              out_.resize(slash ? segment_start_ : segment_start_ + 1);
            } else if (file_ && segment_start_ == url_.path_start_ && is_windows_drive_letter(buffer)) {
              out_[segment_start_ + 2] = ':';
            }
            segment_open_ = false;
            if (!slash) {
              if (b == '?' && !at_eof()) {
                begin_query();
                state_ = State::query;
              } else if (b == '#' && !at_eof()) {
                begin_fragment();
                state_ = State::fragment;
              }
              break;
            }
          } else if (special()) {
            encode_run<path_run_special, path_stops_special>();
          } else {
            encode_run<path_run, path_stops>();
          }
          ++p_;
        }
        break;

      case State::opaque_path:
        if (at_eof()) break;
        if (ch == '?') {
          begin_query();
          state_ = State::query;
        } else if (ch == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (ch == ' ') {
          // A space right before the query or fragment is encoded, so that
          // the path cannot end in a space that re-parsing would strip.
          const auto rest = remaining();
          out_ += (rest.starts_with('?') || rest.starts_with('#')) ? "%20" : " ";
        } else {
          encode_run<opaque_path_run, opaque_path_stops>();
        }
        break;

      case State::query:
        // The query is percent-encoded as it is read rather than from a
        // buffer at its end: the encode set does not depend on what follows.
        if (at_eof() || ch == '#') {
          if (ch == '#' && !at_eof()) {
            begin_fragment();
            state_ = State::fragment;
          }
        } else {
          if (special()) {
            encode_run<special_query_run, special_query_stops>();
          } else {
            encode_run<query_run, query_stops>();
          }
        }
        break;

      case State::fragment:
        if (!at_eof()) {  // the fragment runs to the end of the input
          encode_run<fragment_run, fragment_stops>();
        }
        break;
    }
    // The EOF code point has been processed, and no state stepped the
    // pointer back onto the input: the parser is done.
    if (p_ == input_.size()) break;
  }
  finish();
  return std::nullopt;
}

void Parser::finish() {
  start_path();  // an empty path
  // The URL serializer's step 3: with no host, a path of more than one
  // segment whose first is empty gets "/." before it, so that it is not read
  // back as an authority.
  if (!url_.host_ && !url_.opaque_path_ && path().starts_with("//")) {
    out_.insert(url_.path_start_, "/.");
    url_.path_start_ += 2;
    if (url_.query_start_ != none) url_.query_start_ += 2;
    if (url_.fragment_start_ != none) url_.fragment_start_ += 2;
  }
  if (!url_.host_) url_.username_end_ = url_.host_start_ = url_.host_end_ = url_.path_start_;
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  // OPTIMIZATION: the URL is written where the caller receives it, so that
  // it is never moved; one return of one object lets the compiler elide it.
  std::expected<Url, ParseError> result;
  if (auto error = Parser(input, base, *result).run()) result = std::unexpected(std::move(*error));
  return result;
}

}  // namespace talvo::url
