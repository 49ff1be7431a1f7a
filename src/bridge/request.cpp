#include "bridge/request.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/ascii.hpp"
#include "bridge/json.hpp"
#include "bridge/names.hpp"
#include "bridge/text.hpp"
#include "url/percent_encoding.hpp"

namespace talvo::bridge {
namespace {

using Failure = std::unexpected<std::string>;

constexpr std::string_view octet_stream = "application/octet-stream";
constexpr std::string_view json_type = "application/json";

// The path of the request URL: after the authority, up to "?" or "#".
std::string_view url_path(std::string_view url) {
  const auto scheme_end = url.find("://");
  const std::size_t authority = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  // One pass each (find_first_of would search once per character of its set).
  const auto first_of = [url](std::size_t from, std::string_view set) {
    for (std::size_t i = from; i < url.size(); ++i) {
      if (set.find(url[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
  };
  const auto path_start = first_of(authority, "/?#");
  if (path_start == std::string_view::npos || url[path_start] != '/') return {};
  const auto path_end = first_of(path_start, "?#");
  return url.substr(path_start, path_end == std::string_view::npos ? url.size() - path_start : path_end - path_start);
}

// HTTP token code points, as a table: every request's Content-Type is read
// through it.
constexpr auto token_code_points = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 128; ++c) table[static_cast<std::size_t>(c)] = ascii::is_alphanumeric(static_cast<char>(c));
  for (const char c : std::string_view("!#$%&'*+-.^_`|~")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool is_token(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return token_code_points[static_cast<unsigned char>(c)]; });
}

using ascii::trim_http_whitespace;

// WHATWG MIME Sniffing, "parse a MIME type", as far as telling a MIME type
// from anything else: a token type, "/", a token subtype, then parameters.
bool is_mime_type(std::string_view value) {
  value = trim_http_whitespace(value);
  const auto slash = value.find('/');
  if (slash == std::string_view::npos || !is_token(value.substr(0, slash))) return false;
  auto subtype = value.substr(slash + 1);
  subtype = trim_http_whitespace(subtype.substr(0, subtype.find(';')));
  return is_token(subtype);
}

std::string named(std::string_view name, std::string_view rest) {
  std::string text(name);
  text += rest;
  return text;
}

// A header that must be there and must be visible text.
std::expected<std::string_view, std::string> required_text(const HeaderList& headers, std::string_view name) {
  const std::string* value = find_header(headers, name);
  if (value == nullptr) return Failure(named("missing ", name) + " header");
  if (!is_visible_text(*value)) return Failure(named(name, " header value must be a string"));
  return std::string_view(*value);
}

std::expected<std::uint32_t, std::string> required_id(const HeaderList& headers, std::string_view name) {
  auto text = required_text(headers, name);
  if (!text) return Failure(std::move(text.error()));
  const auto id = parse_u32(*text);
  if (!id) return Failure(named(name, " header value must be a numeric string"));
  return *id;
}

std::expected<Json, std::string> parse_json_body(const std::vector<std::uint8_t>& body) {
  // The transport's default payload, {}, is most bodies: no parser for it.
  if (body.empty() || (body.size() == 2 && body[0] == '{' && body[1] == '}')) return Json::object();
  return parse_json(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

}  // namespace

std::expected<Invocation, std::string> read_request(const SchemeRequest& request) {
  Invocation invocation;

  // 1. The command name: the path without its "/", percent-decoded.
  auto path = url_path(request.url);
  if (!path.empty()) path.remove_prefix(1);
  if (path.find('%') == std::string_view::npos &&
      std::ranges::all_of(path, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    invocation.command = path;  // nothing to decode or repair
  } else {
    invocation.command = url::utf8_sanitize(url::percent_decode(path));
  }

  // 2. Content-Type; an unreadable value counts as raw bytes.
  std::string_view content_type = octet_stream;
  if (const std::string* value = find_header(request.headers, "Content-Type");
      value != nullptr && is_visible_text(*value)) {
    if (!is_mime_type(*value)) return Failure("unknown content type");
    content_type = trim_http_whitespace(*value);
  }

  // 3. The invoke key.
  auto key = required_text(request.headers, names::invoke_key_header);
  if (!key) return Failure(std::move(key.error()));
  invocation.invoke_key = *key;

  // 4. Origin: the page that sent the request.
  const std::string* origin = find_header(request.headers, "Origin");
  if (origin == nullptr) return Failure("missing Origin header");
  if (!is_visible_text(*origin)) return Failure("Origin header value must be a string");
  invocation.page_url = page_address(*origin);
  if (!invocation.page_url) return Failure("Origin header is not a valid URL");

  // 5. The callback and error identifiers.
  auto callback = required_id(request.headers, names::callback_header);
  if (!callback) return Failure(std::move(callback.error()));
  auto error = required_id(request.headers, names::error_header);
  if (!error) return Failure(std::move(error.error()));
  invocation.callback = *callback;
  invocation.error = *error;

  // 6. The payload, by content type; parameters make a type unknown here.
  if (ascii::equals_ignoring_case(content_type, octet_stream)) {
    invocation.payload = request.body;
  } else if (ascii::equals_ignoring_case(content_type, json_type)) {
    auto json = parse_json_body(request.body);
    if (!json) return Failure(std::move(json.error()));
    invocation.payload = std::move(*json);
  } else {
    return Failure(named("content type ", content_type) + " is not implemented");
  }

  invocation.headers = request.headers;
  return invocation;
}

}  // namespace talvo::bridge
