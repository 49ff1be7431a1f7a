# End-to-end tests of the web view: talvo-desktop.exe under Wine with the
# stand-in WebView2 runtime next to it (or without any), on the shared
# harness, steered through the stand-in's control folder and observed with
# dialogprobe.
if(NOT WIN32 OR NOT TARGET talvo-desktop OR NOT TARGET fake_webview2 OR NOT TARGET dialogprobe
   OR NOT TARGET winprobe)
  return()
endif()
set(talvo_webview_wine_env
  "TALVO_EXE=$<TARGET_FILE:talvo-desktop>"
  "TALVO_WINPROBE=$<TARGET_FILE:winprobe>"
  "TALVO_DIALOGPROBE=$<TARGET_FILE:dialogprobe>"
  "TALVO_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
  "TALVO_WEBVIEW2_LOADER=$<TARGET_FILE:fake_webview2>"
  "TALVO_WEBVIEW2_RUNTIME=$<TARGET_FILE:fake_webview2_runtime>"
  "PYTHONDONTWRITEBYTECODE=1"
  "WINEDEBUG=-all")
foreach(test webview_runtime_missing_test webview_creation_test webview_fallbacks_test webview_events_test
        webview_offline_test webview_discovery_test)
  add_test(NAME wine_${test} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/${test}.py)
  set_tests_properties(wine_${test} PROPERTIES
    LABELS wine TIMEOUT 300
    ENVIRONMENT "${talvo_webview_wine_env}"
    FIXTURES_REQUIRED wineprefix RESOURCE_LOCK wine)
endforeach()
