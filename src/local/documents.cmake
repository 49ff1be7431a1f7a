# The embedded documents and the local scheme: the document table generated
# from bootstrap/, Brotli reading, resolution, MIME and CSP rules, the
# answers, the web view origin and the background task pool.

# The reference Brotli decoder: Debian's on Linux; for MinGW the static build
# that scripts/build-mingw-brotli.sh makes from Debian's source package.
if(WIN32)
  set(talvo_mingw_brotli ${CMAKE_SOURCE_DIR}/build/deps/mingw)
  if(NOT EXISTS ${talvo_mingw_brotli}/lib/libbrotlidec.a)
    message(FATAL_ERROR "no MinGW Brotli decoder in ${talvo_mingw_brotli}: run scripts/deps.sh")
  endif()
  add_library(talvo_brotlidec STATIC IMPORTED)
  set_target_properties(talvo_brotlidec PROPERTIES
    IMPORTED_LOCATION ${talvo_mingw_brotli}/lib/libbrotlidec.a
    INTERFACE_INCLUDE_DIRECTORIES ${talvo_mingw_brotli}/include)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TALVO_BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
  add_library(talvo_brotlidec INTERFACE)
  target_link_libraries(talvo_brotlidec INTERFACE PkgConfig::TALVO_BROTLIDEC)
endif()

# A document table is generated at build time from every file of a document
# folder: talvo_document_table(<folder> <output folder> <source variable>)
# sets the variable to the generated C++ source that defines the table. The
# program's own table comes from bootstrap/; a test-only build may compile a
# table of its own into its executable, which then stands in for this one.
find_program(TALVO_BROTLI_EXECUTABLE brotli REQUIRED)
function(talvo_document_table folder generated source_var)
  file(GLOB_RECURSE documents CONFIGURE_DEPENDS ${folder}/*)
  set(source ${generated}/embedded_documents.cpp)
  set(header ${generated}/local/nonce_placeholders.hpp)
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_documents.py
            --brotli ${TALVO_BROTLI_EXECUTABLE} --input ${folder}
            --source ${source} --header ${header}
    DEPENDS ${documents} ${CMAKE_SOURCE_DIR}/tools/gen_documents.py
    COMMENT "Compressing the embedded documents of ${folder}"
    VERBATIM)
  set(${source_var} ${source} PARENT_SCOPE)
endfunction()

set(talvo_local_generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
talvo_document_table(${CMAKE_SOURCE_DIR}/bootstrap ${talvo_local_generated} talvo_documents_source)
set(talvo_placeholders_header ${talvo_local_generated}/local/nonce_placeholders.hpp)

add_library(talvo_local STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/brotli_reader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/csp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/document_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/key_rule.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/local_origin.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/local_scheme.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mime_rule.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/mime_sniffer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/resolution.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/task_pool.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/webview_origin.cpp
  ${talvo_documents_source}
  ${talvo_placeholders_header})
target_include_directories(talvo_local PUBLIC ${talvo_local_generated})
target_link_libraries(talvo_local PUBLIC talvo_warnings talvo_sys talvo_url talvo_scheme_transport PRIVATE talvo_brotlidec)
find_package(Threads REQUIRED)
target_link_libraries(talvo_local PUBLIC Threads::Threads)
