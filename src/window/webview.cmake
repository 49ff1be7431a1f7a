# The web view's portable decisions: browser arguments and language, the
# settings writes, custom-scheme filters and routing, response conversion.
add_library(talvo_webview_config STATIC
  ${CMAKE_CURRENT_LIST_DIR}/browser_arguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/webview_creation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheme_response.cpp)
target_link_libraries(talvo_webview_config PUBLIC talvo_warnings)
