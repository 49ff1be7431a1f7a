// Reading JSON text sent by a page, for both ways in.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/invocation.hpp"

namespace talvo::bridge {

// The value of a JSON text, or the parser's message without the text it
// quotes. Both readers parse through this one function: every kind of
// input the parser is instantiated for adds its whole lexer and parser to
// the executable.
std::expected<Json, std::string> parse_json(std::string_view text);

}  // namespace talvo::bridge
