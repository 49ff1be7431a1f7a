# The Windows packages: `cmake --build --preset windows --target package`
# makes NAME-VERSION-x64.msi (per-user installer) and NAME-VERSION-x64.zip
# (portable) in package/, signed when the publisher's certificate is given
# in the environment (see sign.sh).
set(_pkg ${CMAKE_BINARY_DIR}/package)
set(_pkg_input ${CMAKE_BINARY_DIR}/package-input)
# The installer's text is XML.
set(_xml_product ${TALVO_PRODUCT_NAME})
set(_xml_company ${TALVO_COMPANY})
foreach(_v _xml_product _xml_company)
  string(REPLACE "&" "&amp;" ${_v} "${${_v}}")
  string(REPLACE "<" "&lt;" ${_v} "${${_v}}")
  string(REPLACE "\"" "&quot;" ${_v} "${${_v}}")
endforeach()
block(SCOPE_FOR VARIABLES)
  set(TALVO_PRODUCT_NAME ${_xml_product})
  set(TALVO_COMPANY ${_xml_company})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/talvo-desktop.wxs.in ${_pkg_input}/talvo-desktop.wxs @ONLY)
endblock()
configure_file(${CMAKE_CURRENT_LIST_DIR}/portable-readme.txt.in ${_pkg_input}/README.txt @ONLY)

# The tests make the packages with the same options.
set(TALVO_WINDOWS_PACKAGE_ARGS
  --wxs ${_pkg_input}/talvo-desktop.wxs --runtime-setup $<TARGET_FILE:talvo-runtime-setup> --icon ${CMAKE_SOURCE_DIR}/icons/icon.ico --readme ${_pkg_input}/README.txt
  --name ${TALVO_PACKAGE_NAME} --arch x64 --product ${TALVO_PRODUCT_NAME} --release-date ${TALVO_RELEASE_DATE}
  CACHE INTERNAL "")
add_custom_target(package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make_packages.sh ${TALVO_WINDOWS_PACKAGE_ARGS}
          --exe $<TARGET_FILE:talvo-desktop> --version ${TALVO_VERSION} --out ${_pkg}
  DEPENDS talvo-desktop talvo-runtime-setup
  COMMENT "Making the Windows installer and the portable zip"
  VERBATIM)
