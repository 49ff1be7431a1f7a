// talvo-inspect url [BASE]: parses one address per line of standard input
// and prints the URL API's view of it as one JSON object per line, or
// {"failure":true}.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "subcommand.hpp"
#include "url/url.hpp"

namespace talvo::inspect {
namespace {

// Appends text to out as a quoted JSON string. Bytes from 0x20 up, other than the quote and
// backslash, are copied as they stand, so the result is valid UTF-8 only if text is.
void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative; uncast, it would pass the
    // control test below and index hex out of range.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += hex[b >> 4];
      out += hex[b & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string describe(const url::Url& u) {
  // Array order is the member order of the printed object.
  const std::pair<const char*, std::string> fields[] = {
      {"href", u.href()},         {"origin", u.origin()},     {"protocol", u.protocol()},
      {"username", std::string(u.username())}, {"password", std::string(u.password())}, {"host", u.host_text()},
      {"hostname", u.hostname()}, {"port", u.port_text()},    {"pathname", u.pathname()},
      {"search", u.search()},     {"hash", u.hash()},
  };
  std::string out = "{";
  for (const auto& [name, value] : fields) {
    // Only the opening brace is there before the first member, so no comma precedes it.
    if (out.size() > 1) out += ',';
    append_json_string(out, name);
    out += ':';
    append_json_string(out, value);
  }
  out += '}';
  return out;
}

int run(std::span<const std::string_view> args) {
  if (args.size() > 1) {
    std::fputs("talvo-inspect url: expected at most one BASE\n", stderr);
    return 2;
  }
  std::optional<url::Url> base;
  if (!args.empty()) {
    auto parsed = url::parse(args[0]);
    if (!parsed) {
      std::fprintf(stderr, "talvo-inspect url: BASE does not parse: %s\n", parsed.error().message.c_str());
      return 2;
    }
    base = std::move(*parsed);
  }
  for (std::string line; std::getline(std::cin, line);) {
    // A failed parse still prints a line, so output line N answers input line N.
    const auto parsed = url::parse(line, base ? &*base : nullptr);
    std::cout << (parsed ? describe(*parsed) : std::string(R"({"failure":true})")) << '\n';
  }
  std::cout.flush();
  return 0;
}

}  // namespace

// Runs during static initialisation, so the name is registered before main searches for it.
TALVO_INSPECT_SUBCOMMAND(url, "url", "[BASE]  (one address per line on standard input)", run);

}  // namespace talvo::inspect
