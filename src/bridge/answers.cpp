/*
 * Turns a decided answer into what the page receives: an HTTP-style response for the ipc scheme,
 * or a line of script for the message channel. Both ways write the value through append_json,
 * which quotes simple strings directly and leaves the rest to json_text; the script way handles
 * objects and arrays itself, because their size decides their form.
 */
#include "bridge/answers.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "bridge/names.hpp"
#include "bridge/text.hpp"

namespace talvo::bridge {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A refusal is a string of plain visible ASCII, which needs no escapes: its
// JSON text is the string in quotes, written without the serialiser.
const Json::string_t* plain_string(const Json& value) {
  // Null when the value is not a string, so numbers, objects and the like fall through to the
  // serialiser.
  const auto* text = value.get_ptr<const Json::string_t*>();
  // Bytes of 0x80 and above fail whether char is signed (negative, below 0x20) or unsigned (not
  // below 0x7F).
  if (text == nullptr ||
      !std::ranges::all_of(*text, [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
    return nullptr;
  }
  return text;
}

// The JSON text of the value, appended.
template <typename Out>
void append_json(Out& out, const Json& value) {
  if (const auto* text = plain_string(value)) {
    // The output may already hold text, as a script does, so its size counts too; the 2 is for the
    // quotes.
    out.reserve(out.size() + text->size() + 2);
    out.push_back('"');
    out.insert(out.end(), text->begin(), text->end());
    out.push_back('"');
  } else {
    const std::string json = json_text(value);
    out.insert(out.end(), json.begin(), json.end());
  }
}

std::vector<std::uint8_t> json_bytes(const Json& value) {
  std::vector<std::uint8_t> bytes;
  append_json(bytes, value);
  return bytes;
}

void add_cors(HeaderList& headers) {
  headers.emplace_back("Access-Control-Allow-Origin", "*");
  // Without this, a cross-origin page could not read the custom status header and so could not
  // tell success from failure.
  headers.emplace_back("Access-Control-Expose-Headers", std::string(names::response_status_header));
}

SchemeResponse plain_text(std::uint16_t status, std::string_view text) {
  SchemeResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain");
  add_cors(response.headers);
  response.body = bytes_of(text);
  return response;
}

}  // namespace

std::string json_text(const Json& value) {
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

SchemeResponse scheme_answer(const Answer& answer) {
  SchemeResponse response;
  response.status = 200;
  response.headers.reserve(4);
  // The HTTP status stays 200 for a refusal as well; this header alone carries the outcome.
  response.headers.emplace_back(std::string(names::response_status_header), answer.ok ? "ok" : "error");
  response.headers.emplace_back("Content-Type", "application/json");
  add_cors(response.headers);
  response.body = json_bytes(answer.value);
  return response;
}

SchemeResponse scheme_unreadable(std::string_view reason) { return plain_text(500, reason); }

SchemeResponse scheme_preflight() {
  SchemeResponse response;
  response.status = 200;
  response.headers.emplace_back("Access-Control-Allow-Headers", "*");
  add_cors(response.headers);
  return response;
}

SchemeResponse scheme_method_not_allowed() { return plain_text(405, "only POST and OPTIONS are allowed"); }

std::string message_answer_script(const Answer& answer, std::uint32_t callback, std::uint32_t error) {
  // The bridge object's name is a plain identifier: no escapes.
  static_assert(
      std::ranges::all_of(names::bridge_object, [](char c) { return c == '_' || ascii::is_alphanumeric(c); }));
  std::string script;
  script.reserve(64);
  script.append("window[\"").append(names::bridge_object).append("\"].runCallback(");
  // The identifier picks the page function: with callback 7 and error 8, a refusal calls
  // runCallback(8, ...).
  script.append(std::to_string(answer.ok ? callback : error)).append(", ");
  if (answer.value.is_object() || answer.value.is_array()) {
    std::string argument = json_text(answer.value);
    // Serialising the text a second time quotes and escapes it: {"a":1} becomes
    // JSON.parse("{\"a\":1}"). A text of exactly 10240 characters stays a literal.
    if (code_point_count(argument) > large_json_characters) {
      // A long literal is slower for the page's parser than a JSON text.
      argument = "JSON.parse(" + json_text(Json(argument)) + ")";
    }
    script.append(argument);
  } else {
    append_json(script, answer.value);
  }
  script.push_back(')');
  return script;
}

std::string message_unreadable_script(std::string_view reason) {
  // The reason goes in as a JSON string, so quotes or line breaks in it cannot end the literal
  // early.
  return "console.error(" + json_text(Json(std::string(reason))) + ")";
}

}  // namespace talvo::bridge
