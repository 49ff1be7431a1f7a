// A window's WebView2 web view: the host child window, the environment, the
// controller and the core web view, the event registrations and the drop
// targets. Created once by create_webview_host(), released with its window.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/offline_notice.hpp"
#include "webview/creation_steps.hpp"
#include "webview2_abi/abi.hpp"
#include "webview2_abi/com_ptr.hpp"
#include "webview/webview2/drop_target.hpp"
#include "webview2_abi/handlers.hpp"
#include "webview/webview2/host_windows.hpp"
#include "webview/webview2/scheme_routing.hpp"
#include "webview/webview2/webview_host.hpp"

namespace talvo::webview2 {

class WebView2Host final : public WebViewHost, private webview::CreationBackend {
 public:
  WebView2Host(HWND parent, const webview::WebViewOptions& options, WebViewEvents& events);
  WebView2Host(const WebView2Host&) = delete;
  WebView2Host& operator=(const WebView2Host&) = delete;
  ~WebView2Host() override;

  // The creation sequence (webview::webview2_creation_order); the first
  // failure ends it.
  Result<void> create(std::string_view identifier, Theme theme);

  [[nodiscard]] HWND host_window() const noexcept override { return host_; }
  void set_theme(Theme theme) override;

 private:
  // Creation steps (host.cpp): each step of the order, and the parts they are made of.
  Result<void> perform(webview::CreationStep step) override;
  Result<void> create_environment(const std::optional<std::wstring>& user_data_folder);
  Result<void> create_controller();
  Result<void> write_color_scheme(Theme theme);
  Result<void> write_settings();
  Result<void> register_events();
  Result<void> add_script(std::string_view script);
  Result<void> register_custom_schemes();
  Result<void> navigate();
  Result<void> show_and_focus();
  void set_up_drop_targets();
  // A failing focus registration is a fatal failure (it does not return).
  Result<void> register_focus_and_fullscreen();
  // Whether the window was closed during the creation (and so from then on).
  bool abandoned();
  // Ends the web view for good (the page closed it, or the window goes):
  // pending requests answered, registrations and drop targets removed, the
  // controller closed and released, the host window destroyed. Later calls
  // do nothing.
  void close_web_view();

  // Event handling (webview2/events.cpp).
  HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_page_load(ICoreWebView2* sender);
  HRESULT on_navigation_completed(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT on_new_window_requested(ICoreWebView2NewWindowRequestedEventArgs* args);
  HRESULT on_download_starting(ICoreWebView2DownloadStartingEventArgs* args);
  HRESULT on_window_close_requested();
  HRESULT on_fullscreen_changed(ICoreWebView2* sender);
  HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args);

  HWND parent_;
  HWND host_ = nullptr;
  webview::WebViewOptions options_;
  WebViewEvents& events_;
  DWORD main_thread_;
  bool abandoned_ = false;
  // Known while the creation runs: what its steps are made for.
  std::string identifier_;
  Theme theme_ = Theme::light;
  std::optional<std::wstring> user_data_folder_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  std::vector<Registration> registrations_;
  // The way to the offline notice page (none without one), and the last
  // top-level navigation the check let through (emptied by a refusal, so
  // that the failure of a refused navigation arms nothing).
  std::optional<rules::NoticePass> notice_pass_;
  std::wstring notice_address_;
  std::string last_navigation_;
  std::optional<UINT64> last_navigation_id_;
  std::unique_ptr<MainWindowSubclass> main_subclass_;
  std::vector<std::pair<HWND, DropTarget*>> drop_targets_;  // each holds one reference
  std::shared_ptr<PendingRequests> pending_;                // custom-scheme requests awaiting an answer
};

}  // namespace talvo::webview2
