// WHATWG URL Standard, "URL parsing": the basic URL parser's state machine,
// without a state override (nothing here implements the URL setters).
// Input is UTF-8 and is walked byte by byte: every delimiter is ASCII, and a
// non-ASCII code point is either percent-encoded byte by byte (which is its
// UTF-8 percent-encoding) or handed to the host parser as part of a buffer.
#include <string>
#include <utility>

#include "url/host.hpp"
#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace talvo::url {
namespace {

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

constexpr char eof = '\0';  // `at()` past the end; real NULs are checked by index

bool is_alpha(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) noexcept { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) noexcept {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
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

// UTF-8 percent-encode of one byte of a code point.
void encode_byte(std::string& out, char c, EncodeSet set) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  if (!in_encode_set(b, set)) {
    out += c;
    return;
  }
  const char escape[3] = {'%', hex[b >> 4], hex[b & 0x0F]};
  out.append(escape, 3);
}

// Preprocessing: strip leading and trailing C0 control or space, remove
// every ASCII tab or newline, and make ill-formed UTF-8 into U+FFFD.
std::string preprocess(std::string_view input) {
  const auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!input.empty() && c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && c0_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\t' || input[i] == '\n' || input[i] == '\r') {
      out.append(input.substr(start, i - start));
      start = i + 1;
    }
  }
  out.append(input.substr(start));
  if (!is_valid_utf8(out)) out = utf8_sanitize(out);
  return out;
}

}  // namespace

class Parser {
 public:
  Parser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

  std::expected<Url, ParseError> run();

 private:
  [[nodiscard]] bool at_eof() const noexcept { return p_ >= input_.size(); }
  [[nodiscard]] char c() const noexcept { return at_eof() ? eof : input_[p_]; }
  [[nodiscard]] std::string_view remaining() const noexcept {
    return p_ + 1 < input_.size() ? std::string_view(input_).substr(p_ + 1) : std::string_view();
  }
  [[nodiscard]] std::string_view from_pointer() const noexcept {
    return at_eof() ? std::string_view() : std::string_view(input_).substr(p_);
  }
  // Decrease the pointer by one; the loop increases it again. Wrapping to
  // SIZE_MAX and back to 0 is how "pointer = -1" restarts the input.
  void back() noexcept { --p_; }
  [[nodiscard]] bool special() const noexcept { return special_; }
  // The run of input from the pointer (a byte the state has already found
  // ordinary) up to, not including, the next byte for which `stop` holds, or
  // the end. The caller handles the run as the state would byte by byte and
  // then calls `skip` with it.
  template <typename Stop>
  [[nodiscard]] std::string_view run_until(Stop stop) const noexcept {
    std::size_t q = p_ + 1;
    while (q < input_.size() && !stop(input_[q])) ++q;
    return std::string_view(input_).substr(p_, q - p_);
  }
  // Leave the pointer on the run's last byte; the loop steps past it.
  void skip(std::string_view run) noexcept { p_ += run.size() - 1; }
  void set_scheme(std::string scheme) {
    url_.scheme_ = std::move(scheme);
    special_ = is_special_scheme(url_.scheme_);
  }
  [[nodiscard]] bool is_end_of_authority() const noexcept {
    const char ch = c();
    return at_eof() || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\');
  }

  void shorten_path() {
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0]))
      return;
    if (!path.empty()) path.pop_back();
  }
  void copy_base_authority() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }
  static std::unexpected<ParseError> failure(const char* message) {
    return std::unexpected(ParseError{message});
  }

  std::string input_;
  const Url* base_;
  Url url_;
  std::size_t p_ = 0;
  State state_ = State::scheme_start;
  std::string buffer_;
  bool special_ = false;  // whether url_'s scheme is special
  bool at_sign_seen_ = false, inside_brackets_ = false, password_token_seen_ = false;
};

std::expected<Url, ParseError> Parser::run() {
  buffer_.reserve(input_.size());
  for (;; ++p_) {
    const char ch = c();
    switch (state_) {
      case State::scheme_start:
        if (is_alpha(ch)) {
          buffer_ += lower(ch);
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
          back();
        }
        break;

      case State::scheme:
        if (!at_eof() && (is_alpha(ch) || is_digit(ch) || ch == '+' || ch == '-' || ch == '.')) {
          buffer_ += lower(ch);
        } else if (ch == ':' && !at_eof()) {
          set_scheme(std::move(buffer_));
          buffer_.clear();
          if (url_.scheme_ == "file") {
            state_ = State::file;
          } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
            state_ = State::special_relative_or_authority;
          } else if (special()) {
            state_ = State::special_authority_slashes;
          } else if (remaining().starts_with('/')) {
            state_ = State::path_or_authority;
            ++p_;
          } else {
            url_.opaque_path_.emplace();
            state_ = State::opaque_path;
          }
        } else {
          // Not a scheme after all: start over in the no-scheme state.
          buffer_.clear();
          state_ = State::no_scheme;
          p_ = static_cast<std::size_t>(-1);
        }
        break;

      case State::no_scheme:
        if (base_ == nullptr || (base_->has_opaque_path() && (ch != '#' || at_eof()))) {
          return failure("relative URL without a base");
        }
        if (base_->has_opaque_path()) {
          set_scheme(base_->scheme_);
          url_.opaque_path_ = base_->opaque_path_;
          url_.query_ = base_->query_;
          url_.fragment_.emplace();
          state_ = State::fragment;
        } else {
          state_ = base_->scheme_ != "file" ? State::relative : State::file;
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
        set_scheme(base_->scheme_);
        if (ch == '/' || (special() && ch == '\\')) {
          state_ = State::relative_slash;
        } else {
          copy_base_authority();
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (ch == '?') {
            url_.query_.emplace();
            state_ = State::query;
          } else if (ch == '#') {
            url_.fragment_.emplace();
            state_ = State::fragment;
          } else if (!at_eof()) {
            url_.query_.reset();
            shorten_path();
            state_ = State::path;
            back();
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
          if (at_sign_seen_) buffer_.insert(0, "%40");
          at_sign_seen_ = true;
          for (const char b : buffer_) {
            if (b == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            encode_byte(password_token_seen_ ? url_.password_ : url_.username_, b,
                        EncodeSet::userinfo);
          }
          buffer_.clear();
        } else if (is_end_of_authority()) {
          if (at_sign_seen_ && buffer_.empty()) return failure("host missing");
          p_ -= buffer_.size() + 1;
          buffer_.clear();
          state_ = State::host;
        } else {
          const bool is_special = special();
          const auto run = run_until([is_special](char b) {
            return b == '@' || b == '/' || b == '?' || b == '#' || (is_special && b == '\\');
          });
          buffer_.append(run);
          skip(run);
        }
        break;

      case State::host:
        if (ch == ':' && !inside_brackets_ && !at_eof()) {
          if (buffer_.empty()) return failure("host missing");
          auto host = parse_host(buffer_, !special());
          if (!host) return std::unexpected(std::move(host.error()));
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::port;
        } else if (is_end_of_authority()) {
          back();
          if (special() && buffer_.empty()) return failure("host missing");
          auto host = parse_host(buffer_, !special());
          if (!host) return std::unexpected(std::move(host.error()));
          url_.host_ = std::move(*host);
          buffer_.clear();
          state_ = State::path_start;
        } else if (ch == '[' || ch == ']') {
          inside_brackets_ = ch == '[';
          buffer_ += ch;
        } else {
          const bool is_special = special();
          const auto run = run_until([is_special](char b) {
            return b == ':' || b == '[' || b == ']' || b == '/' || b == '?' || b == '#' ||
                   (is_special && b == '\\');
          });
          buffer_.append(run);
          skip(run);
        }
        break;

      case State::port:
        if (!at_eof() && is_digit(ch)) {
          buffer_ += ch;
        } else if (is_end_of_authority()) {
          if (!buffer_.empty()) {
            std::uint32_t port = 0;
            for (const char d : buffer_) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return failure("port out of range");
            }
            const auto value = static_cast<std::uint16_t>(port);
            if (special_scheme_port(url_.scheme_) == value) {
              url_.port_.reset();
            } else {
              url_.port_ = value;
            }
            buffer_.clear();
          }
          state_ = State::path_start;
          back();
        } else {
          return failure("invalid port");
        }
        break;

      case State::file:
        set_scheme("file");
        url_.host_ = EmptyHost{};
        if (ch == '/' || ch == '\\') {
          state_ = State::file_slash;
        } else if (base_ != nullptr && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (ch == '?') {
            url_.query_.emplace();
            state_ = State::query;
          } else if (ch == '#') {
            url_.fragment_.emplace();
            state_ = State::fragment;
          } else if (!at_eof()) {
            url_.query_.reset();
            if (!starts_with_windows_drive_letter(from_pointer())) {
              shorten_path();
            } else {
              url_.path_.clear();
            }
            state_ = State::path;
            back();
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
          if (base_ != nullptr && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path_.empty() &&
                is_normalized_windows_drive_letter(base_->path_[0])) {
              url_.path_.push_back(base_->path_[0]);
            }
          }
          state_ = State::path;
          back();
        }
        break;

      case State::file_host:
        if (at_eof() || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
          back();
          if (is_windows_drive_letter(buffer_)) {
            // The Windows drive letter quirk: the buffer is kept and becomes
            // the first path segment in the path state.
            state_ = State::path;
          } else if (buffer_.empty()) {
            url_.host_ = EmptyHost{};
            state_ = State::path_start;
          } else {
            auto host = parse_host(buffer_, !special());
            if (!host) return std::unexpected(std::move(host.error()));
            const auto* domain = std::get_if<Domain>(&*host);
            if (domain != nullptr && domain->name == "localhost") {
              url_.host_ = EmptyHost{};
            } else {
              url_.host_ = std::move(*host);
            }
            buffer_.clear();
            state_ = State::path_start;
          }
        } else {
          buffer_ += ch;
        }
        break;

      case State::path_start:
        if (special()) {
          state_ = State::path;
          if (ch != '/' && ch != '\\') back();
        } else if (ch == '?' && !at_eof()) {
          url_.query_.emplace();
          state_ = State::query;
        } else if (ch == '#' && !at_eof()) {
          url_.fragment_.emplace();
          state_ = State::fragment;
        } else if (!at_eof()) {
          state_ = State::path;
          if (ch != '/') back();
        }
        break;

      case State::path: {
        const bool slash = !at_eof() && (ch == '/' || (special() && ch == '\\'));
        if (at_eof() || slash || ch == '?' || ch == '#') {
          if (is_double_dot(buffer_)) {
            shorten_path();
            if (!slash) url_.path_.emplace_back();
          } else if (is_single_dot(buffer_) && !slash) {
            url_.path_.emplace_back();
          } else if (!is_single_dot(buffer_)) {
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_))
              buffer_[1] = ':';
            url_.path_.push_back(std::move(buffer_));
          }
          buffer_.clear();
          if (ch == '?' && !at_eof()) {
            url_.query_.emplace();
            state_ = State::query;
          } else if (ch == '#' && !at_eof()) {
            url_.fragment_.emplace();
            state_ = State::fragment;
          }
        } else {
          const bool is_special = special();
          const auto run = run_until([is_special](char b) {
            return b == '/' || b == '?' || b == '#' || (is_special && b == '\\');
          });
          percent_encode_append(buffer_, run, EncodeSet::path);
          skip(run);
        }
        break;
      }

      case State::opaque_path:
        if (at_eof()) break;
        if (ch == '?') {
          url_.query_.emplace();
          state_ = State::query;
        } else if (ch == '#') {
          url_.fragment_.emplace();
          state_ = State::fragment;
        } else if (ch == ' ') {
          // A space right before the query or fragment is encoded, so that
          // the path cannot end in a space that re-parsing would strip.
          const auto rest = remaining();
          *url_.opaque_path_ += (rest.starts_with('?') || rest.starts_with('#')) ? "%20" : " ";
        } else {
          const auto run = run_until([](char b) { return b == '?' || b == '#' || b == ' '; });
          percent_encode_append(*url_.opaque_path_, run, EncodeSet::c0_control);
          skip(run);
        }
        break;

      case State::query:
        if (at_eof() || ch == '#') {
          percent_encode_append(*url_.query_, buffer_,
                                special() ? EncodeSet::special_query : EncodeSet::query);
          buffer_.clear();
          if (ch == '#' && !at_eof()) {
            url_.fragment_.emplace();
            state_ = State::fragment;
          }
        } else {
          const auto run = run_until([](char b) { return b == '#'; });
          buffer_.append(run);
          skip(run);
        }
        break;

      case State::fragment:
        if (!at_eof()) {  // the fragment runs to the end of the input
          const auto run = run_until([](char) { return false; });
          percent_encode_append(*url_.fragment_, run, EncodeSet::fragment);
          skip(run);
        }
        break;
    }
    // The EOF code point has been processed, and no state stepped the
    // pointer back onto the input: the parser is done.
    if (p_ == input_.size()) break;
  }
  return std::move(url_);
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
  return Parser(preprocess(input), base).run();
}

}  // namespace talvo::url
