# talvo_package_executable(TARGET): gives a Windows executable its image
# settings and its resources (icon group, version block, manifest), all
# derived from the identity set in the top-level CMakeLists.txt and from
# icons/icon.ico.
if(NOT WIN32)
  return()
endif()
enable_language(RC)

function(talvo_package_executable target)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(icon ${CMAKE_SOURCE_DIR}/icons/icon.ico)
  set(embedded ${dir}/icon-group.bin ${dir}/app.manifest)
  foreach(n RANGE 1 6)
    list(APPEND embedded ${dir}/icon-${n}.png)
  endforeach()

  add_custom_command(
    OUTPUT ${dir}/resources.rc ${embedded}
    COMMAND ${Python3_EXECUTABLE} ${here}/gen_resources.py
            --product ${TALVO_PRODUCT_NAME} --version ${TALVO_VERSION}
            --company ${TALVO_COMPANY} --icon ${icon}
            --manifest ${here}/app.manifest --out-dir ${dir}
    DEPENDS ${here}/gen_resources.py ${icon} ${here}/app.manifest
    COMMENT "Generating the resources of ${target}"
    VERBATIM)
  # The script refers to the embedded files by name; the resource compiler's
  # dependency scan does not see them.
  set_source_files_properties(${dir}/resources.rc PROPERTIES OBJECT_DEPENDS "${embedded}")

  add_library(${target}_resources OBJECT ${dir}/resources.rc)
  target_include_directories(${target}_resources PRIVATE ${dir})
  target_link_libraries(${target} PRIVATE ${target}_resources)

  # GUI subsystem 6.0 (no console); ASLR with a 64-bit address space, DEP and
  # terminal-server awareness; a 1 MiB main-thread stack reserve.
  target_link_options(${target} PRIVATE
    -mwindows
    -Wl,--subsystem,windows:6.0
    -Wl,--high-entropy-va,--dynamicbase,--nxcompat,--tsaware
    -Wl,--stack,0x100000)
endfunction()
