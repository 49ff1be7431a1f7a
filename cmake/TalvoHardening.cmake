# Debian's hardening flags for the programs of a native build
# (TALVO_DEBIAN_HARDENING, on in the linux preset, whose program goes into the
# .deb): what dpkg-buildflags gives with every hardening feature on
# (fortify, stack protector, format checks, relro, bind-now; PIE is the
# compiler's default), without its optimisation, debug and path-map flags,
# which the build type and the top-level file set.
option(TALVO_DEBIAN_HARDENING "Build with the hardening flags of dpkg-buildflags" OFF)
if(NOT TALVO_DEBIAN_HARDENING OR WIN32)
  return()
endif()
find_program(TALVO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(_talvo_buildflags variable out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${TALVO_DPKG_BUILDFLAGS} --get ${variable}
    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${text}")
  list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*|-fdebug-prefix-map=.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

_talvo_buildflags(CPPFLAGS _cppflags)
_talvo_buildflags(CXXFLAGS _cxxflags)
_talvo_buildflags(CFLAGS _cflags)
_talvo_buildflags(LDFLAGS _ldflags)
add_compile_options(${_cppflags} "$<$<COMPILE_LANGUAGE:CXX>:${_cxxflags}>" "$<$<COMPILE_LANGUAGE:C>:${_cflags}>")
add_link_options(${_ldflags})
message(STATUS "Debian hardening: ${_cppflags} ${_cxxflags} ${_ldflags}")
