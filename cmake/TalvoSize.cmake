# Size settings of the Windows executable, kept in this one file.
#
# What a user downloads is talvo-desktop.exe: stripped (the MinGW runtime
# archives bring half a megabyte of debug sections), every function and
# datum in a section of its own so that the linker drops what nothing
# reaches, and optimised for size where speed buys nothing: the code that
# runs once per start (assembly, window and web view creation) and the page
# bridge, whose JSON reader and writer are templates that -O2 inlines into
# 87 KB more code (the program grants no command: every invocation ends in a
# refusal). The paths that run per request or per navigation (URL parser,
# navigation rules, local answers, the Brotli decoder) are optimised for
# speed at -O2: -O3 makes the executable 50 KB larger for no gain the
# benchmarks under bench/ can see. The Brotli decoder is built without its
# static dictionary (scripts/build-mingw-brotli.sh), and the executable
# defines the C++ runtime's default terminate handler itself, without the
# demangler (src/shell/win32/terminate_handler.cpp).
#
# The build fails when the executable is over its size goal
# (bench/size/size_report.py holds the goal): talvo_size_check(), called
# where the executable is defined.
if(NOT WIN32 OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  function(talvo_size_settings)
  endfunction()
  function(talvo_size_check target)
  endfunction()
  return()
endif()

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-ffunction-sections -fdata-sections)

# talvo_size_settings(): called once every target exists.
function(talvo_size_settings)
  foreach(small IN ITEMS talvo_app talvo_shell talvo_shell_native talvo_window talvo_window_native
                         talvo_webview talvo_webview2 talvo_default_icon talvo_bridge)
    target_compile_options(${small} PRIVATE -Os)
  endforeach()
  # NOTE: at -Os GCC 12 may emit std::type_info::operator== out of line (a
  # COMDAT copy of the C++23 inline one), which the COFF linker refuses beside
  # the strong definition in libstdc++'s tinfo.o. A file where that happens
  # stays at -O2, where the comparison is inlined.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/webview/webview2/host.cpp
                              TARGET_DIRECTORY talvo_webview2 PROPERTIES COMPILE_OPTIONS -O2)
  # The link map stays beside it: it names the function at an address of a
  # backtrace (tests/wine/harness.py reads it when a test fails).
  target_link_options(talvo-desktop PRIVATE -s -Wl,--gc-sections "-Wl,-Map=$<TARGET_FILE:talvo-desktop>.map")
endfunction()

function(talvo_size_check target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bench/size/size_report.py --check $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
