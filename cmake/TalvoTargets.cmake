# Shared compile settings and small helpers for the project's targets.

add_library(talvo_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(talvo_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wimplicit-fallthrough)
  if(TALVO_WERROR)
    target_compile_options(talvo_warnings INTERFACE -Werror)
  endif()
elseif(MSVC)
  target_compile_options(talvo_warnings INTERFACE /W4 /utf-8 /permissive-)
  if(TALVO_WERROR)
    target_compile_options(talvo_warnings INTERFACE /WX)
  endif()
endif()
target_include_directories(talvo_warnings INTERFACE
  ${CMAKE_SOURCE_DIR}/src ${TALVO_GENERATED_DIR})

# talvo_unit_test(NAME SOURCES... LIBS...): a GoogleTest executable with the
# label "unit". Native builds only; Windows-built tests use talvo_wine_test.
function(talvo_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE talvo_warnings ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TALVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TALVO_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${T_LABELS}")
endfunction()

# talvo_fuzzer(NAME SOURCES... LIBS...): a libFuzzer target and a short run
# of it (label "fuzz"). Only in the fuzz build.
function(talvo_fuzzer name)
  cmake_parse_arguments(T "" "RUNS" "SOURCES;LIBS;CORPUS" ${ARGN})
  if(NOT T_RUNS)
    set(T_RUNS 20000)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE talvo_warnings ${T_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1
            $<TARGET_FILE:${name}> -runs=${T_RUNS} -max_len=4096 -seed=1 ${T_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" TIMEOUT 600)
endfunction()

# talvo_add_subdirectories(): adds every direct subfolder that has a
# CMakeLists.txt, in name order, so that each room of the tree owns its own
# build file.
function(talvo_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# talvo_windows_test(NAME SOURCES... LIBS...): a GoogleTest executable built
# for Windows and run under Wine (label "wine"). Windows build only.
function(talvo_windows_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE talvo_warnings ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_options(${name} PRIVATE -static)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "wine;${T_LABELS}"
    ENVIRONMENT "WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
    FIXTURES_REQUIRED wineprefix RESOURCE_LOCK wine)
endfunction()
