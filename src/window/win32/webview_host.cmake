# The web view inside a window (Windows): the WebView2 web view of
# src/window/win32/webview2/ (library talvo_webview2).
add_library(talvo_webview_host INTERFACE)
target_link_libraries(talvo_webview_host INTERFACE talvo_webview2)
