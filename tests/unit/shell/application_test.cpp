// The run sequence over a fake platform: the hook runs once on the ready
// event, the builder checks labels in order, and the last window's
// destruction ends the loop with 0.
#include "shell/application.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "app_context.hpp"
#include "setup.hpp"
#include "shell/builder.hpp"
#include "shell/entry.hpp"
#include "shell/error_reports.hpp"
#include "shell/window_builder.hpp"

namespace talvo::shell {
namespace {

// Runs everything on the calling thread: run() signals ready, then drains the queue until an exit
// code is set or no work is left. It does not wait for more work, so a test that never requests an
// exit still ends, with 0.
class FakeLoop final : public RunLoop {
 public:
  int run(RunLoopHandler& handler) override {
    // Ready comes before the queue is looked at, so work a test posted before run() finds whatever
    // the setup hook built, and an exit requested during ready leaves that work unrun.
    handler.ready();
    while (!exit_code && !work.empty()) {
      // The item leaves the queue before it is called, so anything it posts lines up behind the
      // work already waiting.
      auto w = std::move(work.front());
      work.pop_front();
      w();
    }
    // A drained queue and a requested exit of 0 give the same result here. A test that must tell
    // them apart has to look at exit_code itself.
    const int code = exit_code.value_or(0);
    handler.exit(code);
    return code;
  }
  void post(std::function<void()> w) override { work.push_back(std::move(w)); }
  void request_exit(int code) override { exit_code = code; }
  [[nodiscard]] bool on_main_thread() const noexcept override { return true; }

  std::deque<std::function<void()>> work;
  std::optional<int> exit_code;
};

// Outlives the windows that write to it, because the fixture owns it. The three vectors grow
// together, so one index describes the same window in each; releases counts calls to release(),
// not destroyed objects.
struct Record {
  std::vector<std::string> created;
  std::vector<window::WindowSpec> specs;
  std::vector<webview::WebViewOptions> webviews;
  int releases = 0;
};

// Keeps plain pointers to the record, the loop and the event receiver, so all three must outlive
// the window and any destruction work it has queued.
class FakeWindow final : public window::NativeWindow {
 public:
  FakeWindow(std::string label, Record& r, RunLoop& loop, window::WindowEvents& events)
      : label_(std::move(label)), record_(&r), loop_(&loop), events_(&events) {}
  [[nodiscard]] const std::string& label() const noexcept override { return label_; }
  // Like the native window: destruction arrives later, from the queue.
  void release() override {
    ++record_->releases;
    // The closure copies the label and the events pointer instead of capturing the window, since
    // the window object may be gone by the time the queue reaches this work.
    loop_->post([events = events_, label = label_] { events->destroyed(label); });
  }
  void destroy_now() override {}
  [[nodiscard]] Theme theme() const override { return Theme::light; }
  [[nodiscard]] double scale_factor() const override { return 1.0; }

 private:
  std::string label_;
  Record* record_;
  RunLoop* loop_;
  window::WindowEvents* events_;
};

class FakeWindows final : public window::WindowPlatform {
 public:
  FakeWindows(Record& r, RunLoop& loop) : record_(&r), loop_(&loop) {}
  Result<std::unique_ptr<window::NativeWindow>> create_window(const window::WindowSpec& spec,
                                                              const webview::WebViewOptions& webview, std::string_view,
                                                              window::WindowEvents& events) override {
    // Fails before the nested step runs and before anything is recorded, so a refused creation
    // leaves no trace in the record.
    if (fail) return std::unexpected(window_creation_failed(5));
    // What arrives while the web view is being created (nested message loops).
    if (while_creating) std::exchange(while_creating, nullptr)(events);
    // The web view gave its creation up on that close (the runtime never answered).
    if (abandon) return std::unexpected(webview_creation_abandoned());
    // Recording comes after the nested step, so a window built inside that step is listed before
    // the outer one, and an abandoned creation is not listed at all.
    record_->created.push_back(spec.label);
    record_->specs.push_back(spec);
    record_->webviews.push_back(webview);
    return std::make_unique<FakeWindow>(spec.label, *record_, *loop_, events);
  }
  bool fail = false;
  bool abandon = false;
  // Runs for one creation only: create_window empties it before the call, so a step that itself
  // builds a window does not start itself again without end.
  std::function<void(window::WindowEvents&)> while_creating;

 private:
  Record* record_;
  RunLoop* loop_;
};

// Declare it before the application it assembles: the application is then destroyed first, while
// the record its windows point to still exists. The loop and windows pointers do not own anything;
// they are set when the platform factory runs and hold only as long as the application keeps the
// platform.
struct Fixture {
  Record record;
  FakeLoop* loop = nullptr;
  FakeWindows* windows = nullptr;
  std::vector<AppEvent::Kind> events;

  // `adjust` changes the program's context before the application takes it.
  std::unique_ptr<Application> assemble(SetupHook hook, const std::function<void(AppContext&)>& adjust = {}) {
    AppBuilder builder;
    builder.setup(std::move(hook)).on_event([this](Application&, const AppEvent& e, EventControl&) {
      events.push_back(e.kind);
    });
    auto context = *build_app_context();
    if (adjust) adjust(*context);
    auto app = std::move(builder).assemble(std::move(context), [this]() -> Result<Platform> {
      auto l = std::make_unique<FakeLoop>();
      // The window platform takes the address of the loop object, not of the unique_ptr, so it
      // stays valid when ownership moves into Platform below.
      auto w = std::make_unique<FakeWindows>(record, *l);
      loop = l.get();
      windows = w.get();
      return Platform{std::move(l), std::move(w)};
    });
    EXPECT_TRUE(app.has_value());
    return std::move(*app);
  }
};

TEST(Assembly, BuiltInModulesThenChannelInOrder) {
  Fixture f;
  auto app = f.assemble(nullptr);
  std::vector<std::string_view> names;
  for (const auto& m : app->modules()) names.push_back(m->name());
  EXPECT_EQ(names, (std::vector<std::string_view>{"path", "event", "window", "webview", "app", "resources", "image",
                                                  "menu", "channel"}));
  EXPECT_EQ(app->invoke_key().text().size(), 20u);
}

// The context is already built here, so the platform factory is the step that fails, and its error
// comes back from assemble() unchanged instead of ending the process.
TEST(Assembly, FirstFailingStepEndsIt) {
  AppBuilder builder;
  auto app = std::move(builder).assemble(*build_app_context(), []() -> Result<Platform> {
    return std::unexpected(runtime_error("no loop"));
  });
  ASSERT_FALSE(app);
  EXPECT_EQ(display_text(app.error()), "runtime error: no loop");
}

TEST(RunSequence, HookOpensTheMainWindowAndClosingItEndsWith0) {
  Fixture f;
  int hook_runs = 0;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    ++hook_runs;
    EXPECT_TRUE(f.record.created.empty()) << "no window before the hook";
    return setup(a);
  });
  // Queued before run(), yet handled after the hook has opened the window. The close releases the
  // window, the release queues its destruction, and that destruction requests the exit.
  f.loop->post([&] { app->close_requested("talvo"); });
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(hook_runs, 1);
  EXPECT_TRUE(app->setup_ran());
  // Must stop the test on failure, because the checks below index the first recorded window.
  ASSERT_EQ(f.record.created, std::vector<std::string>{"talvo"});

  const window::WindowSpec& spec = f.record.specs[0];
  EXPECT_EQ(spec.title, "TALVO Desktop");
  EXPECT_EQ(spec.inner_size, (window::geometry::LogicalSize{1140, 780}));
  EXPECT_EQ(spec.limits.min_width, 760);
  EXPECT_EQ(spec.limits.min_height, 520);
  EXPECT_FALSE(spec.limits.max_width);
  EXPECT_TRUE(spec.centre);
  EXPECT_FALSE(spec.position);
  ASSERT_TRUE(spec.icon);
  // Compares addresses, not pixels: the spec has to refer to the shared default icon data instead
  // of a copy.
  EXPECT_EQ(spec.icon->rgba.data(), window::default_window_icon().rgba.data());
  const webview::WebViewOptions& wv = f.record.webviews[0];
  EXPECT_EQ(wv.start_address.href(), start_address(app->context().configuration));
  EXPECT_FALSE(wv.devtools);
  ASSERT_TRUE(wv.navigation_rule);
  ASSERT_TRUE(wv.new_window_rule);
  EXPECT_TRUE(wv.navigation_rule(wv.start_address));
  EXPECT_EQ(wv.new_window_rule(wv.start_address, {}), rules::NewWindowAnswer::refuse);

  EXPECT_EQ(f.record.releases, 1);
  // The exit request follows the destruction, not the close request, since the window still exists
  // until its queued destruction has run.
  const std::vector<AppEvent::Kind> expected{AppEvent::Kind::ready, AppEvent::Kind::window_close_requested,
                                             AppEvent::Kind::window_destroyed, AppEvent::Kind::exit_requested,
                                             AppEvent::Kind::exit};
  EXPECT_EQ(f.events, expected);
}

// The context's service host is the one source of the start address, the
// navigation rule and the origin the bridge hands the invoke key to.
TEST(RunSequence, EverythingOfTheServiceFollowsTheContextsServiceHost) {
  Fixture f;
  auto app = f.assemble(setup, [](AppContext& c) { c.configuration.service_host = "other.example"; });
  f.loop->post([&] { app->close_requested("talvo"); });
  EXPECT_EQ(app->run(), 0);
  ASSERT_EQ(f.record.webviews.size(), 1u);
  const webview::WebViewOptions& wv = f.record.webviews[0];
  EXPECT_EQ(wv.start_address.href(), "https://other.example/");
  EXPECT_TRUE(wv.navigation_rule(*url::parse("https://other.example/a")));
  EXPECT_FALSE(wv.navigation_rule(*url::parse("https://app.talvo-lab.com/")));
  bool key_origin = false;
  for (const auto& script : wv.initialization_scripts) {
    // The text includes the opening bracket, so the service origin must be the first entry of the
    // list; finding it somewhere else in a script is not enough.
    key_origin = key_origin || script.find(R"(const keyOrigins = ["https://other.example",)") != std::string::npos;
  }
  EXPECT_TRUE(key_origin);
}

// Four builds in one hook: the first opens `talvo`, the second is a duplicate, the third fails on
// its space, and the empty label passes because it holds no character to refuse.
TEST(WindowBuilder, LabelChecksInOrder) {
  Fixture f;
  std::vector<std::string> texts;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    auto address = url::parse(start_address(a.context().configuration));
    auto build = [&](std::string label) {
      auto r = WindowBuilder(a, std::move(label), *address).build();
      texts.push_back(r ? "ok" : display_text(r.error()));
    };
    build("talvo");
    build("talvo");
    build("bad label");
    build("");
    return {};
  });
  // No close is posted, so this 0 comes from the empty queue while both windows are still open.
  EXPECT_EQ(app->run(), 0);
  // The pending web view's label is checked before the characters, and a
  // failed build leaves no window behind.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "ok", "a webview with label `talvo` already exists",
                       "runtime error: Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.",
                       "ok"}));
  EXPECT_EQ(f.record.created, (std::vector<std::string>{"talvo", ""}));
}

// The hook keeps the error and returns success, so run() goes on to its normal end and the error
// text can be checked afterwards. The native code 5 does not appear in that text.
TEST(WindowBuilder, NativeFailureIsReturnedAndLeavesNoWindow) {
  Fixture f;
  std::optional<Error> error;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    f.windows->fail = true;
    auto r = setup(a);
    if (!r) error = r.error();
    // The window table's calls take the held lock as an argument, so the lock has to be acquired
    // before even the size is read.
    auto lock = a.windows().lock();
    EXPECT_EQ(a.windows().size(lock), 0u);
    return {};
  });
  EXPECT_EQ(app->run(), 0);
  ASSERT_TRUE(error);
  EXPECT_EQ(display_text(*error), "runtime error: failed to create window");
}

TEST(WindowBuilder, CloseRequestedWhileCreatingClosesOnceCreated) {
  Fixture f;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    // The window is not in the table yet, so there is nothing to release at this moment. The
    // application has to remember the close and act on it when the build finishes.
    f.windows->while_creating = [](window::WindowEvents& events) { EXPECT_FALSE(events.close_requested("talvo")); };
    auto r = setup(a);
    EXPECT_EQ(f.record.releases, 1) << "released as soon as it is in the table";
    return r;
  });
  EXPECT_EQ(app->run(), 0);
  // The close request is listed before ready because the hook runs before the ready event is
  // passed to the event callback, and this close arrives inside the hook.
  const std::vector<AppEvent::Kind> expected{AppEvent::Kind::window_close_requested, AppEvent::Kind::ready,
                                             AppEvent::Kind::window_destroyed, AppEvent::Kind::exit_requested,
                                             AppEvent::Kind::exit};
  EXPECT_EQ(f.events, expected);

  // A close for a label that is neither open nor being built is ignored,
  // and a finished build forgets its label.
  Fixture g;
  auto other = g.assemble([&](Application& a) -> Result<void> {
    EXPECT_FALSE(a.close_requested("talvo"));
    if (auto r = setup(a); !r) return r;
    // The close sent before the build began must not be remembered, or the new window would
    // already have been released here.
    EXPECT_EQ(g.record.releases, 0);
    // Without a close between the two calls end_build answers false, and it answers false again
    // once the label is no longer being built.
    a.begin_build("x");
    EXPECT_FALSE(a.end_build("x"));
    EXPECT_FALSE(a.end_build("x"));
    g.loop->post([&] { a.close_requested("talvo"); });
    return {};
  });
  EXPECT_EQ(other->run(), 0);
  EXPECT_EQ(g.record.releases, 1);
}

TEST(WindowBuilder, ACloseThatEndsTheCreationClosesTheWindowAndEndsWith0) {
  Fixture f;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    f.windows->while_creating = [](window::WindowEvents& events) { EXPECT_FALSE(events.close_requested("talvo")); };
    // With this set, creation returns an error right after the close, so no native window ever
    // exists. The builder has to turn that one error into success.
    f.windows->abandon = true;
    auto r = setup(a);
    EXPECT_TRUE(r) << "a window the user closed is no failure of the hook";
    auto lock = a.windows().lock();
    EXPECT_EQ(a.windows().size(lock), 0u);
    return r;
  });
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(f.loop->exit_code, 0) << "the exit was requested";
  // Destroyed is reported although no window reached the table, since that event is what leads to
  // the exit request. All three window and exit request events happen inside the hook, hence
  // before ready.
  const std::vector<AppEvent::Kind> expected{AppEvent::Kind::window_close_requested, AppEvent::Kind::window_destroyed,
                                             AppEvent::Kind::exit_requested, AppEvent::Kind::ready,
                                             AppEvent::Kind::exit};
  EXPECT_EQ(f.events, expected);
}

TEST(WindowTable, RefusesASecondWindowOfTheSameLabel) {
  Fixture f;
  std::optional<std::string> outer;
  auto app = f.assemble([&](Application& a) -> Result<void> {
    // A window of the same label is built while the first one is created.
    f.windows->while_creating = [&](window::WindowEvents&) { EXPECT_TRUE(setup(a)); };
    // The outer label check passes while the table is still empty. The nested setup then inserts
    // its window first, so the outer one is refused only at insertion, with the window error and
    // not the web view one.
    auto r = setup(a);
    outer = r ? "ok" : display_text(r.error());
    auto lock = a.windows().lock();
    EXPECT_EQ(a.windows().size(lock), 1u);
    // Directly: the refused window stays with the caller.
    std::unique_ptr<window::NativeWindow> again =
        std::make_unique<FakeWindow>("talvo", f.record, *f.loop, a);
    EXPECT_FALSE(a.windows().insert(lock, again));
    EXPECT_NE(again, nullptr);
    // An empty pointer is refused as well, so the table never holds an entry without a window.
    std::unique_ptr<window::NativeWindow> none;
    EXPECT_FALSE(a.windows().insert(lock, none));
    return {};
  });
  f.loop->post([&] { app->close_requested("talvo"); });
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(outer, "a window with label `talvo` already exists");
  // Both native windows were created; the duplicate was caught only after the second creation.
  EXPECT_EQ(f.record.created, (std::vector<std::string>{"talvo", "talvo"}));
}

TEST(RunSequenceDeathTest, UncaughtExceptionIsAFatalFailureWith101) {
  // This style runs the test binary afresh for the child process instead of continuing from a bare
  // fork, which matters because the failure happens on a second thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Thrown on the context creation thread, where nothing can catch it.
  const ContextFactory throwing = []() -> Result<std::unique_ptr<AppContext>> {
    throw std::runtime_error("injected");
  };
  const PlatformFactory no_platform = []() -> Result<Platform> { return std::unexpected(runtime_error("unused")); };
  // The report names the context thread and the place on it that failed,
  // not the terminate handler's.
  EXPECT_EXIT(run_main(AppBuilder{}, throwing, no_platform), testing::ExitedWithCode(101),
              "^fatal failure on thread 'talvo application context' at [^\n]*context_thread_std\\.cpp:[0-9]+:[0-9]+:\n"
              "uncaught exception: injected\n$");
}

}  // namespace
}  // namespace talvo::shell
