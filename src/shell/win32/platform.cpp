#include <windows.h>

#include "shell/platform.hpp"
#include "shell/process.hpp"
#include "shell/win32/run_loop.hpp"
#include "window/win32/dpi.hpp"
#include "window/win32/native_window.hpp"
#include "window/win32/theme.hpp"
#include "webview/webview2/webview_host.hpp"

namespace talvo::shell {

Result<Platform> create_native_platform() {
  // Process-wide, once, before any window exists.
  talvo::window::win32::dpi::set_process_awareness();
  talvo::window::win32::theme::allow_dark_mode_for_app();

  // Whether a web view runtime is there, asked once and kept: asked on a
  // thread of its own while the run loop and the window are made, and over
  // before the process ends.
  talvo::webview2::probe_webview_runtime();
  set_exit_work(&talvo::webview2::finish_webview_runtime_probe);
  Result<std::unique_ptr<win32::RunLoop>> loop = win32::RunLoop::create();
  if (!loop) return std::unexpected(std::move(loop).error());

  Platform p;
  p.run_loop = std::move(*loop);
  p.windows = std::make_unique<talvo::window::win32::WindowPlatform>();
  return p;
}

}  // namespace talvo::shell
