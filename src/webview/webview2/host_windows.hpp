// The windows around the runtime's control: the host child window that is
// the controller's parent, the deferred work it runs for other threads and
// handlers, and the main window's subclass that keeps the control in step.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "base/error.hpp"
#include "webview2_abi/abi.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace talvo::webview2 {

// Registers the host window class (once; a class this program registered
// already counts as registered) and creates the host as a child of `parent`
// covering its client area, raised to the top.
Result<HWND> create_host_window(HWND parent, bool visible);

// Installs the host window's subclass that runs posted work.
Result<void> subclass_host_window(HWND host);

// Runs `work` on the main thread through the host window's queue; false
// when it could not be posted (the work is then dropped).
bool post_work(HWND host, std::function<void()> work);
// Runs the work still queued for the host now (on the main thread, before
// the host is destroyed): work posted there must neither be lost nor leak
// what it holds.
void run_posted_work(HWND host);

// The main window's subclass: size, move and focus follow the main window
// while the web view lives. `on_destroy` runs when the main window is being
// destroyed, while its children (the host and the runtime's window) still
// exist.
class MainWindowSubclass {
 public:
  MainWindowSubclass(HWND main, HWND host, webview2::ComPtr<ICoreWebView2Controller> controller,
                     std::function<void()> on_destroy)
      : main_(main), host_(host), controller_(std::move(controller)), on_destroy_(std::move(on_destroy)) {}
  MainWindowSubclass(const MainWindowSubclass&) = delete;
  MainWindowSubclass& operator=(const MainWindowSubclass&) = delete;
  ~MainWindowSubclass();

  Result<void> install();
  // Stops following the main window and lets the controller go.
  void detach();

  // Writes the main window's client size on the controller and the host;
  // the controller's answer (S_OK without a controller or a client area).
  static HRESULT fit(HWND main, HWND host, ICoreWebView2Controller* controller);

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void handle(UINT message, WPARAM wparam);

  HWND main_;
  HWND host_;
  webview2::ComPtr<ICoreWebView2Controller> controller_;
  std::function<void()> on_destroy_;
  bool installed_ = false;
};

}  // namespace talvo::webview2
