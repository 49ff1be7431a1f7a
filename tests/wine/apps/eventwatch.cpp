// Test-only build: the program, reporting window events on standard error:
// "theme=<light|dark>" once the window exists and on every theme-changed
// event, "focus=<1|0>" on every focus event.
#include "app_context.hpp"
#include "setup.hpp"
#include "shell/entry.hpp"
#include "shell/process.hpp"
#include "shell/window_builder.hpp"

namespace {

void report(talvo::Theme theme) {
  talvo::shell::write_stderr(theme == talvo::Theme::dark ? "theme=dark\n" : "theme=light\n");
}

}  // namespace

int main() {
  talvo::shell::AppBuilder builder;
  builder
      .setup([](talvo::shell::Application& app) -> talvo::Result<void> {
        if (auto r = talvo::setup(app); !r) return r;
        if (auto theme = talvo::shell::WindowHandle(app, "talvo").theme()) report(*theme);
        return {};
      })
      .on_event([](talvo::shell::Application&, const talvo::shell::AppEvent& event, talvo::shell::EventControl&) {
        if (event.kind == talvo::shell::AppEvent::Kind::window_theme_changed && event.theme) report(*event.theme);
        if (event.kind == talvo::shell::AppEvent::Kind::window_focus_changed && event.focused)
          talvo::shell::write_stderr(*event.focused ? "focus=1\n" : "focus=0\n");
      });
  return talvo::shell::run_main(std::move(builder), talvo::build_app_context, talvo::shell::create_native_platform);
}
