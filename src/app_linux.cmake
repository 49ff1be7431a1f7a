# The Linux program: the portable decisions of the Linux layers, the GTK run
# loop and native window with the engine's web view, and talvo-desktop.

# Pure decisions the GTK layers ask: folders, download names, dropped files,
# the desktop theme, the engine's settings and the frames' navigation check.
add_library(talvo_linux_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/window/desktop_theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/download_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/dropped_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/engine_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/frame_navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/user_folders.cpp)
target_link_libraries(talvo_linux_rules PUBLIC talvo_warnings talvo_url talvo_rules)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TALVO_WEBKITGTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)

add_library(talvo_app_gtk STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shell/gtk/platform_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/gtk/run_loop_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/drop_target_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/native_window_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/theme_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/uri_scheme_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/webview_events_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/gtk/webview_gtk.cpp)
target_link_libraries(talvo_app_gtk PUBLIC talvo_app_core talvo_linux_rules talvo_webview_config
  PkgConfig::TALVO_WEBKITGTK)

add_executable(talvo-desktop ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(talvo-desktop PRIVATE talvo_app_gtk)
