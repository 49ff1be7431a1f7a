# The program: the portable shell and window code, the Windows run loop and
# native window, and the executable talvo-desktop(.exe).
if(TALVO_FUZZ)
  return()
endif()

# Pure decisions of the window layer: geometry, theme, labels.
add_library(talvo_window_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/window/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/theme.cpp)
target_link_libraries(talvo_window_rules PUBLIC talvo_warnings)

# The application: context, startup hook, shell and window builder.
add_library(talvo_app_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/window_table.cpp)
target_link_libraries(talvo_app_core PUBLIC talvo_warnings talvo_window_rules talvo_default_icon talvo_url
  talvo_rules talvo_bridge talvo_local talvo_webview_content)

# The process end and the context thread, per platform.
if(NOT WIN32)
  target_sources(talvo_app_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/shell/context_thread_std.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell/process_std.cpp)
  include(${CMAKE_CURRENT_LIST_DIR}/app_linux.cmake)
  return()
endif()
target_sources(talvo_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shell/win32/context_thread_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/win32/process_win32.cpp)

include(${CMAKE_CURRENT_LIST_DIR}/window/win32/webview_host.cmake)

# The Windows run loop and native windows.
add_library(talvo_app_win32 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shell/win32/platform_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shell/win32/run_loop_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/win32/dpi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/win32/icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/win32/native_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/win32/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window/win32/theme_win32.cpp)
target_link_libraries(talvo_app_win32 PUBLIC talvo_app_core talvo_webview_host
  PRIVATE dwmapi shell32 gdi32 user32)
# Windows 10 declarations (WM_DPICHANGED and friends); older systems are
# handled by the run-time look-ups.
target_compile_definitions(talvo_app_win32 PUBLIC WINVER=0x0A00 _WIN32_WINNT=0x0A00 UNICODE _UNICODE)

add_executable(talvo-desktop WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(talvo-desktop PRIVATE talvo_app_win32)
# One self-contained file: no MinGW runtime DLLs next to it.
target_link_options(talvo-desktop PRIVATE -static)
