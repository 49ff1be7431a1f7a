/*
 * Drives the program from startup to exit: run enters the platform's loop, which comes back
 * through ready and exit, while windows report through the WindowEvents methods. Those reports
 * become AppEvents for the run callback. Losing the last window asks the loop to exit unless the
 * callback holds it back. The window table's lock also guards building_, and it is not held while
 * events are emitted or windows destroyed.
 */
#include "shell/application.hpp"

#include "shell/error_reports.hpp"
#include "shell/process.hpp"

namespace talvo::shell {

// The parameters are already moved from when webview_content_ is made, so its arguments read the
// members, which must stay declared before it.
Application::Application(std::unique_ptr<AppContext> context, SetupHook hook, RunCallback callback,
                         std::vector<std::unique_ptr<Module>> modules, bridge::InvokeKey key, Platform platform)
    : context_(std::move(context)),
      hook_(std::move(hook)),
      callback_(std::move(callback)),
      modules_(std::move(modules)),
      key_(std::move(key)),
      platform_(std::move(platform)),
      webview_content_(std::make_unique<webview::WebViewContent>(
          *context_->documents, context_->configuration.content_security_policy, *context_->capabilities,
          service_origin(context_->configuration), key_,
          [this](std::string_view label) {
            // windows_ is declared after webview_content_, so this may run only once construction
            // is past that member.
            auto lock = windows_.lock();
            return windows_.has_webview(lock, label);
          },
          platform_.scheme_form)) {}

Application::~Application() {
  auto lock = windows_.lock();
  auto left = windows_.take_all(lock);
  lock.unlock();
  for (auto& w : left) w->destroy_now();
}

int Application::run() {
  main_thread_ = std::this_thread::get_id();
  return run_loop().run(*this);
}

void Application::emit(const AppEvent& event, EventControl& control) {
  if (callback_) callback_(*this, event, control);
}

// The control is dropped: prevent_exit has no effect on events sent this way.
void Application::emit(const AppEvent& event) {
  EventControl ignored;
  emit(event, ignored);
}

void Application::ready() {
  setup_ran_ = true;
  // The configuration lists no windows of its own (only the hook creates
  // one), so there is nothing to create from it here.
  context_->documents->prepare();
  if (hook_) {
    // Moving from an optional leaves it engaged; the reset is what keeps a second ready from
    // running the hook again.
    SetupHook hook = std::move(*hook_);
    hook_.reset();
    Result<void> r;
    try {
      r = hook(*this);
    } catch (...) {
      // Reported from here, the hook's call, rather than from wherever the
      // exception would end the process.
      fatal_uncaught_exception();
    }
    if (!r) fatal(setup_failure_message(r.error()));
  }
  emit(AppEvent(AppEvent::Kind::ready));
}

void Application::exit(int code) {
  AppEvent e{AppEvent::Kind::exit};
  e.code = code;
  emit(e);
  // The table is emptied first and the lock freed, since the window event methods take the same
  // lock.
  auto lock = windows_.lock();
  auto left = windows_.take_all(lock);
  lock.unlock();
  for (auto& w : left) w->destroy_now();
  released_.clear();
}

bool Application::close_requested(std::string_view label) {
  // The page bridge's close listener would hold the close back for a page
  // that registered one; no page can, under the empty capability set.
  emit(AppEvent(AppEvent::Kind::window_close_requested, label));
  auto lock = windows_.lock();
  if (window::NativeWindow* w = windows_.find(lock, label)) {
    w->release();
  } else if (auto b = building_.find(label); b != building_.end()) {
    // Still being built, so there is nothing to release yet; end_build returns this flag.
    b->second = true;
  }
  return false;
}

void Application::begin_build(std::string_view label) {
  auto lock = windows_.lock();
  // Overwriting resets the flag, so a reused label does not inherit an earlier close request.
  building_.insert_or_assign(std::string(label), false);
}

bool Application::end_build(std::string_view label) {
  auto lock = windows_.lock();
  auto b = building_.find(label);
  if (b == building_.end()) return false;
  const bool closed = b->second;
  building_.erase(b);
  return closed;
}

void Application::destroyed(std::string_view label) {
  auto lock = windows_.lock();
  std::unique_ptr<window::NativeWindow> gone = windows_.remove(lock, label);
  // Counted under the same lock as the removal. With two windows, the first removal leaves 1 and
  // stops after window_destroyed; the second leaves 0 and goes on to the exit request.
  const bool last = windows_.size(lock) == 0;
  lock.unlock();
  // The native object is still inside its own message handler: keep it until
  // the exit clean-up.
  if (gone) released_.push_back(std::move(gone));
  emit(AppEvent(AppEvent::Kind::window_destroyed, label));
  if (!last) return;
  EventControl control;
  emit(AppEvent(AppEvent::Kind::exit_requested), control);
  if (!control.prevent_exit) run_loop().request_exit(exit_success);
}

void Application::resized(std::string_view label, window::geometry::PhysicalSize) {
  emit(AppEvent(AppEvent::Kind::window_resized, label));
}

void Application::moved(std::string_view label, window::geometry::Point) {
  emit(AppEvent(AppEvent::Kind::window_moved, label));
}

// The size reference is left unwritten, so the caller's value stands.
void Application::scale_factor_changed(std::string_view label, double scale, window::geometry::PhysicalSize&) {
  AppEvent e{AppEvent::Kind::window_scale_factor_changed, label};
  e.scale = scale;
  emit(e);
}

void Application::theme_changed(std::string_view label, Theme theme) {
  AppEvent e{AppEvent::Kind::window_theme_changed, label};
  e.theme = theme;
  emit(e);
}

void Application::focus_changed(std::string_view label, bool focused) {
  AppEvent e{AppEvent::Kind::window_focus_changed, label};
  e.focused = focused;
  emit(e);
}

void Application::drag_drop(std::string_view label, const webview::DragDrop& event) {
  AppEvent e{AppEvent::Kind::window_drag_drop, label};
  e.drag = event;
  emit(e);
}

}  // namespace talvo::shell
