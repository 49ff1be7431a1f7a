// The contract between the native window and its web view (Windows).
// The window layer calls create_webview_host() while it builds a window; the
// web view layer owns everything inside the returned host.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "base/error.hpp"
#include "base/theme.hpp"
#include "webview/drag_drop.hpp"
#include "webview/options.hpp"

namespace talvo::webview2 {

// What the web view reports to its window (all on the main thread).
class WebViewEvents {
 public:
  virtual ~WebViewEvents() = default;
  virtual void fullscreen_requested(bool fullscreen) = 0;
  virtual void focus_changed(bool focused) = 0;
  virtual void drag_drop(const webview::DragDrop& event) = 0;
  // The window was closed while its web view is being created (and nothing
  // held the close back): the creation stops and leaves the runtime alone.
  [[nodiscard]] virtual bool creation_abandoned() const = 0;
};

class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  // The child window that covers the main window's client area.
  [[nodiscard]] virtual HWND host_window() const noexcept = 0;
  // The window's theme changed: rewrite the preferred colour scheme.
  virtual void set_theme(Theme theme) = 0;
};

// Creates the host child window inside `parent` and the web view in it, in
// the creation order of the web view layer. Runs on the main thread and waits
// for the runtime in nested message loops. `events` outlives the host.
Result<std::unique_ptr<WebViewHost>> create_webview_host(HWND parent, const webview::WebViewOptions& options,
                                                         std::string_view identifier, Theme theme,
                                                         WebViewEvents& events);

// The runtime probe, started once when the run loop is created; its answer
// is read by the web view's creation.
void probe_webview_runtime();
// Waits for a started probe to end (before the process ends).
void finish_webview_runtime_probe() noexcept;

}  // namespace talvo::webview2
