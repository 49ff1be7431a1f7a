# End-to-end tests of the web view: talvo-desktop.exe under Wine with the
# stand-in WebView2 runtime (or without any), steered through its control
# folder and observed with dialogprobe.
if(NOT WIN32 OR NOT TARGET talvo-desktop OR NOT TARGET fake_webview2 OR NOT TARGET dialogprobe)
  return()
endif()
foreach(test webview_runtime_missing_test webview_creation_test webview_fallbacks_test webview_events_test)
  if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${test}.py)
    continue()
  endif()
  add_test(NAME ${test}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/${test}.py
            --exe $<TARGET_FILE:talvo-desktop> --loader $<TARGET_FILE:fake_webview2>
            --probe $<TARGET_FILE:dialogprobe>)
  set_tests_properties(${test} PROPERTIES
    LABELS wine TIMEOUT 240
    ENVIRONMENT "WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
    FIXTURES_REQUIRED wineprefix RESOURCE_LOCK wine)
endforeach()
