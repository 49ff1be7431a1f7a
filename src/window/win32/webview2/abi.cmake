# talvo_webview2_abi: our WebView2 COM declarations (header-only) and the COM
# helpers. Included by the web view's build file and by the stand-in runtime
# of the tests; safe to include more than once.
include_guard(GLOBAL)
if(NOT WIN32)
  return()
endif()
add_library(talvo_webview2_abi INTERFACE)
target_sources(talvo_webview2_abi INTERFACE
  ${CMAKE_CURRENT_LIST_DIR}/abi.hpp
  ${CMAKE_CURRENT_LIST_DIR}/abi_base.hpp
  ${CMAKE_CURRENT_LIST_DIR}/abi_environment.hpp
  ${CMAKE_CURRENT_LIST_DIR}/abi_events.hpp
  ${CMAKE_CURRENT_LIST_DIR}/abi_webview.hpp
  ${CMAKE_CURRENT_LIST_DIR}/com_ptr.hpp)
# ole32: CoTaskMemAlloc / CoTaskMemFree of the string helpers.
target_link_libraries(talvo_webview2_abi INTERFACE talvo_warnings ole32)
