# The Debian package: `cmake --build --preset linux --target package` makes
# package/NAME_VERSION_ARCH.deb from the Linux build of talvo-desktop.
set(TALVO_MAINTAINER "Penrow Lab <desktop@talvo-lab.com>" CACHE STRING
  "The Debian package's maintainer: name and mail address")

set(_deb_input ${CMAKE_BINARY_DIR}/package-input)
foreach(_file desktop-entry metainfo.xml copyright manpage.1)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${_file}.in ${_deb_input}/${_file} @ONLY)
endforeach()

# The tests make the package with the same options.
set(TALVO_DEB_ARGS
  --name ${TALVO_PACKAGE_NAME} --version ${TALVO_VERSION} --identifier ${TALVO_IDENTIFIER}
  --summary ${TALVO_DESCRIPTION} --maintainer ${TALVO_MAINTAINER} --release-date ${TALVO_RELEASE_DATE}
  --desktop ${_deb_input}/desktop-entry --metainfo ${_deb_input}/metainfo.xml
  --copyright ${_deb_input}/copyright --manpage ${_deb_input}/manpage.1 --icons ${CMAKE_SOURCE_DIR}/icons
  CACHE INTERNAL "")
add_custom_target(package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_deb.sh ${TALVO_DEB_ARGS}
          --binary $<TARGET_FILE:talvo-desktop> --out ${CMAKE_BINARY_DIR}/package
  DEPENDS talvo-desktop
  COMMENT "Making the Debian package"
  VERBATIM)
