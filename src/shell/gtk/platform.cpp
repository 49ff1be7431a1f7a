#include <gtk/gtk.h>

#include "shell/error_reports.hpp"
#include "shell/gtk/application_name.hpp"
#include "shell/gtk/failure_dialog.hpp"
#include "shell/gtk/run_loop.hpp"
#include "shell/platform.hpp"
#include "shell/process.hpp"
#include "webview/webkitgtk/accessibility_bus.hpp"
#include "window/gtk/native_window.hpp"

namespace talvo::shell {

Result<Platform> create_native_platform() {
  // No arguments reach GTK: the program accepts and ignores its own.
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(runtime_error("failed to open the display (is DISPLAY or WAYLAND_DISPLAY set?)"));
  }
  // The answer is on its way while the window is made.
  webkitgtk::start_accessibility_bus_question();
  // From here on a failure that ends the program is shown, too.
  show_failures_with(&gtk::show_failure_dialog);
  Platform p;
  p.run_loop = std::make_unique<gtk::RunLoop>();
  p.windows = std::make_unique<talvo::window::gtk::WindowPlatform>();
  // The engine serves the shell's schemes as URI schemes of their own.
  p.scheme_form = local::SchemeForm::own_scheme;
  p.name_application = gtk::name_application;
  return p;
}

}  // namespace talvo::shell
