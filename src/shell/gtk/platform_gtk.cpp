#include "shell/platform.hpp"
#include "shell/gtk/run_loop_gtk.hpp"
#include "window/gtk/native_window_gtk.hpp"

namespace talvo::shell {

Result<Platform> create_native_platform() {
  Result<std::unique_ptr<gtk::RunLoop>> loop = gtk::RunLoop::create();
  if (!loop) return std::unexpected(std::move(loop).error());
  Platform p;
  p.run_loop = std::move(*loop);
  p.windows = std::make_unique<talvo::gtk::WindowPlatform>();
  // The engine serves the shell's schemes as URI schemes of their own.
  p.scheme_form = local::SchemeForm::own_scheme;
  return p;
}

}  // namespace talvo::shell
