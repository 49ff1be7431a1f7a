// The assembled application: the context, the startup hook, the modules,
// the run loop and the window table, and the run sequence over them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/error.hpp"
#include "bridge/invoke_key.hpp"
#include "shell/context.hpp"
#include "shell/modules.hpp"
#include "shell/run_loop.hpp"
#include "webview/content.hpp"
#include "window/native_window.hpp"
#include "window/window_table.hpp"

namespace talvo::shell {

class Application;

using SetupHook = std::function<Result<void>(Application&)>;

// Everything the program's run callback sees.
struct AppEvent {
  enum class Kind {
    ready,
    exit_requested,
    exit,
    window_close_requested,
    window_destroyed,
    window_resized,
    window_moved,
    window_scale_factor_changed,
    window_theme_changed,
    window_focus_changed,
    window_drag_drop,
  };
  explicit AppEvent(Kind k, std::string_view window = {}) : kind(k), label(window) {}

  Kind kind;
  std::string label;                // window events
  std::optional<int> code;          // exit_requested (none: no code), exit
  std::optional<Theme> theme;       // theme changes
  std::optional<double> scale;      // scale factor changes
  std::optional<bool> focused;      // focus changes
  std::optional<webview::DragDrop> drag;  // drag and drop
};

// The run callback may hold an exit request back; the program's never does.
struct EventControl {
  bool prevent_exit = false;
};
using RunCallback = std::function<void(Application&, const AppEvent&, EventControl&)>;

// What the platform supplies: the run loop and the native windows, how its
// web views address the shell's custom schemes, and how it tells the
// desktop the program's name (none: the desktop takes it from elsewhere).
struct Platform {
  std::unique_ptr<RunLoop> run_loop;
  std::unique_ptr<window::WindowPlatform> windows;
  local::SchemeForm scheme_form = local::SchemeForm::localhost_host;
  void (*name_application)(std::string_view product_name) = nullptr;
};
using PlatformFactory = std::function<Result<Platform>()>;

class Application final : public RunLoopHandler, public window::WindowEvents {
 public:
  Application(std::unique_ptr<AppContext> context, SetupHook hook, RunCallback callback,
              std::vector<std::unique_ptr<Module>> modules, bridge::InvokeKey key, Platform platform);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application() override;

  [[nodiscard]] const AppContext& context() const noexcept { return *context_; }
  [[nodiscard]] window::WindowTable& windows() noexcept { return windows_; }
  [[nodiscard]] window::WindowPlatform& platform() noexcept { return *platform_.windows; }
  [[nodiscard]] RunLoop& run_loop() noexcept { return *platform_.run_loop; }
  [[nodiscard]] const bridge::InvokeKey& invoke_key() const noexcept { return key_; }
  // The local scheme and the page bridge that every web view carries.
  [[nodiscard]] webview::WebViewContent& webview_content() noexcept { return *webview_content_; }
  [[nodiscard]] const std::vector<std::unique_ptr<Module>>& modules() const noexcept { return modules_; }
  [[nodiscard]] bool setup_ran() const noexcept { return setup_ran_; }

  // A window being built is not in the window table yet, but it already
  // answers messages (its web view is created in nested message loops). A
  // close requested meanwhile is kept here and honoured once it is entered.
  void begin_build(std::string_view label);
  // Ends what begin_build started; true when a close was requested meanwhile.
  [[nodiscard]] bool end_build(std::string_view label);

  // Runs the loop on the calling thread until it is left; returns its exit
  // code after the exit event and the clean-up. A failing startup hook is a
  // fatal failure and does not return.
  int run();

  // RunLoopHandler
  void ready() override;
  void exit(int code) override;

  // WindowEvents
  bool close_requested(std::string_view label) override;
  void destroyed(std::string_view label) override;
  void resized(std::string_view label, window::geometry::PhysicalSize client) override;
  void moved(std::string_view label, window::geometry::Point position) override;
  void scale_factor_changed(std::string_view label, double scale, window::geometry::PhysicalSize& inner) override;
  void theme_changed(std::string_view label, Theme theme) override;
  void focus_changed(std::string_view label, bool focused) override;
  void drag_drop(std::string_view label, const webview::DragDrop& event) override;

 private:
  void emit(const AppEvent& event, EventControl& control);
  void emit(const AppEvent& event);

  std::unique_ptr<AppContext> context_;
  std::optional<SetupHook> hook_;  // taken out when it runs
  RunCallback callback_;
  std::vector<std::unique_ptr<Module>> modules_;
  bridge::InvokeKey key_;
  Platform platform_;  // outlives the windows below
  std::unique_ptr<webview::WebViewContent> webview_content_;  // outlives the web views
  window::WindowTable windows_;
  // Windows that left the table while one of their own messages was being
  // handled; released at the exit clean-up at the latest.
  std::vector<std::unique_ptr<window::NativeWindow>> released_;
  // Labels of the windows being built, with whether a close was requested.
  std::map<std::string, bool, std::less<>> building_;
  bool setup_ran_ = false;
  std::optional<std::thread::id> main_thread_;
};

}  // namespace talvo::shell
