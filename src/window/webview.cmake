# The web view's portable decisions: browser arguments and language, the
# settings writes, custom-scheme filters and routing, response conversion.
add_library(talvo_webview_config STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser_arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime_discovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/webview_creation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme_response.cpp)
target_link_libraries(talvo_webview_config PUBLIC talvo_warnings talvo_scheme_transport)

# The WebView2 web view of the Windows build.
if(WIN32 AND NOT TARGET talvo_webview2)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/win32/webview2 ${CMAKE_CURRENT_BINARY_DIR}/win32/webview2)
endif()

# The content every web view of the shell carries: the local scheme and the
# page bridge (not in the fuzz build, which has no program).
if(NOT TALVO_FUZZ)
  add_library(talvo_webview_content STATIC ${CMAKE_CURRENT_LIST_DIR}/webview_content.cpp)
  target_link_libraries(talvo_webview_content PUBLIC talvo_warnings talvo_local talvo_bridge talvo_url)
endif()
