#include "bridge/json.hpp"

#include "bridge/text.hpp"

namespace talvo::bridge {

std::expected<Json, std::string> parse_json(std::string_view text) {
  // The parser reports malformed text by exception; it stays in here.
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    return std::unexpected(parser_failure(e.what()));
  }
}

}  // namespace talvo::bridge
