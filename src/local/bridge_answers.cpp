/*
 * Renders a command's answer either as a response of the custom scheme or as a script that hands
 * the value to the page's callback. Values in both forms go through json_text. A command that
 * failed still gets status 200 and is told apart by a header or by the identifier called; 500 and
 * 405 are for requests that could not be taken as invocations.
 */
#include "local/bridge_answers.hpp"

#include "local/bridge_names.hpp"
#include "local/bridge_text.hpp"

namespace talvo::bridge {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

void add_cors(HeaderList& headers) {
  headers.emplace_back("Access-Control-Allow-Origin", "*");
  // Scripts of another origin can read this header only when it is exposed; without it they could
  // not tell ok from error.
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
  // Writes one line, escapes all non-ASCII characters, and puts U+FFFD in place of invalid UTF-8,
  // which would throw by default.
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

SchemeResponse scheme_answer(const Answer& answer) {
  SchemeResponse response;
  response.status = 200;
  response.headers.emplace_back(std::string(names::response_status_header), answer.ok ? "ok" : "error");
  response.headers.emplace_back("Content-Type", "application/json");
  add_cors(response.headers);
  response.body = bytes_of(json_text(answer.value));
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
  std::string argument = json_text(answer.value);
  if ((answer.value.is_object() || answer.value.is_array()) &&
      code_point_count(argument) > large_json_characters) {
    // A long literal is slower for the page's parser than a JSON text.
    argument = "JSON.parse(" + json_text(Json(argument)) + ")";
  }
  std::string script = "window[";
  script += json_text(Json(std::string(names::bridge_object)));
  script += "].runCallback(";
  script += std::to_string(answer.ok ? callback : error);
  script += ", ";
  script += argument;
  script += ")";
  return script;
}

std::string message_unreadable_script(std::string_view reason) {
  // As a JSON string the reason may hold quotes or line breaks without ending the literal.
  return "console.error(" + json_text(Json(std::string(reason))) + ")";
}

}  // namespace talvo::bridge
