// How answers reach the page: as ipc scheme responses, or as a script the
// web view evaluates in the page that posted a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/invocation.hpp"
#include "base/http.hpp"

namespace talvo::bridge {

// JSON objects and arrays whose text is longer than this many characters are
// handed to the page as a text for JSON.parse rather than as a literal.
inline constexpr std::size_t large_json_characters = 10240;

// JSON text that is safe to place in a script: ASCII only, and no exception
// for text that is not valid UTF-8 (such bytes become U+FFFD).
std::string json_text(const Json& value);

// ipc scheme answers. Each carries the CORS headers that let a page of any
// origin read it, including the response-status header.
SchemeResponse scheme_answer(const Answer& answer);
SchemeResponse scheme_unreadable(std::string_view reason);  // 500, text/plain
SchemeResponse scheme_preflight();                           // OPTIONS
SchemeResponse scheme_method_not_allowed();                  // 405

// Message channel answers: the call of the bridge's runCallback with the
// callback or error identifier, and the console report of a message that
// could not be read.
std::string message_answer_script(const Answer& answer, std::uint32_t callback, std::uint32_t error);
std::string message_unreadable_script(std::string_view reason);

}  // namespace talvo::bridge
