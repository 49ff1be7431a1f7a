/*
 * Chooses a type in three steps, the first hit winning: the signature of the bytes, the extension
 * of the name, then text/html.
 */
#include "local/mime_rule.hpp"

#include <array>
#include <utility>

#include "local/mime_sniffer.hpp"

namespace talvo::local {
namespace {

using namespace std::string_view_literals;

// Compared exactly and in lower case: app.JS finds no entry here. Stylesheets, scripts and JSON
// usually have no signature, so their type depends on this table.
constexpr std::array by_extension = {
    std::pair{"bin"sv, "application/octet-stream"sv},
    std::pair{"css"sv, "text/css"sv},
    std::pair{"less"sv, "text/css"sv},
    std::pair{"sass"sv, "text/css"sv},
    std::pair{"styl"sv, "text/css"sv},
    std::pair{"csv"sv, "text/csv"sv},
    std::pair{"html"sv, "text/html"sv},
    std::pair{"ico"sv, "image/vnd.microsoft.icon"sv},
    std::pair{"js"sv, "text/javascript"sv},
    std::pair{"mjs"sv, "text/javascript"sv},
    std::pair{"json"sv, "application/json"sv},
    std::pair{"jsonld"sv, "application/ld+json"sv},
    std::pair{"mp4"sv, "video/mp4"sv},
    std::pair{"rtf"sv, "application/rtf"sv},
    std::pair{"svg"sv, "image/svg+xml"sv},
    std::pair{"txt"sv, "text/plain"sv},
};

}  // namespace

std::string_view mime_type(std::span<const std::uint8_t> bytes, std::string_view name) {
  if (!name.ends_with(".svg")) {
    if (const auto sniffed = sniff_mime_type(bytes); sniffed && *sniffed != "text/plain") return *sniffed;
  }
  const auto dot = name.rfind('.');
  // A name without a dot is looked up whole, so "json" gives application/json; "v1.2/readme"
  // yields "2/readme", which matches nothing and ends as text/html.
  const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  for (const auto& [ext, type] : by_extension) {
    if (ext == extension) return type;
  }
  return "text/html";
}

}  // namespace talvo::local
