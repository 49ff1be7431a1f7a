/*
 * Turns errors and fatal failures into text; writing it out is left to the callers. Two renderings
 * of an error are the base: display_text for people and debug_description for developers. The
 * setup message builds on the first and the assembly report on the second.
 */
#include "shell/error_reports.hpp"

#include <array>
#include <charconv>

namespace talvo::shell {
namespace {

// A 64-bit long needs at most 20 characters with its sign, so the conversion cannot run out of
// room.
std::string number(long v) {
  std::array<char, 24> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  (void)ec;
  return std::string(buf.data(), end);
}

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::url: return "Url";
    case ErrorKind::runtime: return "Runtime";
    case ErrorKind::window_label_exists: return "WindowLabelAlreadyExists";
    case ErrorKind::webview_label_exists: return "WebviewLabelAlreadyExists";
    case ErrorKind::io: return "Io";
    case ErrorKind::os: return "Os";
    case ErrorKind::setup: return "Setup";
    case ErrorKind::assembly: return "Assembly";
    case ErrorKind::abandoned: return "Abandoned";
  }
  // Reached only by a value outside the enumerators listed above.
  return "Unknown";
}

// Quotes a text the way a debugger shows a string: backslash escapes for
// quotes, backslashes and control characters.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string display_text(const Error& error) {
  switch (error.kind()) {
    case ErrorKind::runtime: return "runtime error: " + error.message();
    case ErrorKind::setup: return "error encountered during setup hook: " + error.message();
    default: return error.message();
  }
}

// An io error with the text disk "a" and code 5 gives Io("disk \"a\"", code 5); a zero code is
// left out.
std::string debug_description(const Error& error) {
  std::string out(kind_name(error.kind()));
  out += '(';
  out += quoted(error.message());
  if (error.code() != 0) out += ", code " + number(error.code());
  out += ')';
  return out;
}

std::string assembly_error_report(const Error& error) { return "Error: " + debug_description(error) + "\n"; }

// The hook's error is rendered first and then wrapped as a setup error, so both prefixes show: a
// runtime error "x" ends as "Failed to setup app: error encountered during setup hook: runtime
// error: x".
std::string setup_failure_message(const Error& hook_error) {
  return "Failed to setup app: " + display_text(Error(ErrorKind::setup, display_text(hook_error)));
}

// The first line reads like "fatal failure on thread 'main' at a.cpp:12:5:", and the message
// follows on its own line.
std::string fatal_report(std::string_view thread, const std::source_location& where, std::string_view message) {
  std::string out = "fatal failure on thread '";
  out += thread;
  out += "' at ";
  out += where.file_name();
  out += ':' + number(static_cast<long>(where.line())) + ':' + number(static_cast<long>(where.column()));
  out += ":\n";
  out += message;
  out += '\n';
  return out;
}

}  // namespace talvo::shell
