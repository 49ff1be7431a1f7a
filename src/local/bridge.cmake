# The page bridge and its access control: the ipc scheme and message channel
# readers, the access decision, the answers and the page bridge scripts.

# The access decision reads page addresses with the project's URL parser.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/url/CMakeLists.txt)
  message(STATUS "page bridge: waiting for the URL parser; not built")
  return()
endif()

# nlohmann-json is header-only. The MinGW build uses the same host headers,
# through a copy of only the nlohmann folder, so that no other host header can
# reach the Windows build.
if(WIN32)
  find_path(TALVO_NLOHMANN_INCLUDE_DIR nlohmann/json.hpp
    PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(talvo_json_include ${CMAKE_CURRENT_BINARY_DIR}/json-include)
  file(COPY ${TALVO_NLOHMANN_INCLUDE_DIR}/nlohmann DESTINATION ${talvo_json_include})
  add_library(talvo_json INTERFACE)
  target_include_directories(talvo_json SYSTEM INTERFACE ${talvo_json_include})
else()
  find_package(nlohmann_json 3 REQUIRED)
  add_library(talvo_json INTERFACE)
  target_link_libraries(talvo_json INTERFACE nlohmann_json::nlohmann_json)
endif()

# The scripts in injection order.
set(talvo_bridge_scripts
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/01_bridge_object.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/02_transport.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/03_metadata.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/04_invoke.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/05_path.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/06_event.js
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/07_drag_region.js)
set(talvo_bridge_embedded ${CMAKE_CURRENT_BINARY_DIR}/bridge_scripts_embedded.cpp)
add_custom_command(
  OUTPUT ${talvo_bridge_embedded}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${talvo_bridge_embedded} "-DSCRIPTS=${talvo_bridge_scripts}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/bridge_embed_scripts.cmake
  DEPENDS ${talvo_bridge_scripts} ${CMAKE_CURRENT_SOURCE_DIR}/bridge_embed_scripts.cmake
  COMMENT "Embedding the page bridge scripts"
  VERBATIM)

add_library(talvo_bridge STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_access.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_answers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_message.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_request.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_scripts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/bridge_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/capabilities.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/invoke_key.cpp
  ${talvo_bridge_embedded})
target_link_libraries(talvo_bridge PUBLIC talvo_warnings talvo_json talvo_sys talvo_url talvo_scheme_transport)
