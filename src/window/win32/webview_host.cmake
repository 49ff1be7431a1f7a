# The web view inside a window (Windows). Without the web view layer this is
# the host child window alone, so that the window opens and stays.
add_library(talvo_webview_host STATIC ${CMAKE_CURRENT_LIST_DIR}/webview_host_basic.cpp)
target_link_libraries(talvo_webview_host PUBLIC talvo_warnings)
