# Build step: embeds the page bridge scripts as string constants.
#   cmake -DOUTPUT=file.cpp -DSCRIPTS="a.js;b.js" -P embed_scripts.cmake
# The scripts keep their order; each becomes one raw string literal.
set(delimiter "talvo_js")
set(body "")
list(LENGTH SCRIPTS count)
foreach(script IN LISTS SCRIPTS)
  file(READ "${script}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${script} contains the raw string delimiter )${delimiter}\"")
  endif()
  get_filename_component(name "${script}" NAME)
  string(APPEND body "    // ${name}\n    R\"${delimiter}(${text})${delimiter}\",\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from src/bridge/scripts/*.js by embed_scripts.cmake.
#include <array>
#include <span>
#include <string_view>

#include \"bridge/scripts.hpp\"

namespace talvo::bridge {
namespace {

constexpr std::array<std::string_view, ${count}> scripts{
${body}};

}  // namespace

std::span<const std::string_view> embedded_scripts() { return scripts; }

}  // namespace talvo::bridge
")
# Rewrite only on change, so that an unchanged script rebuilds nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
