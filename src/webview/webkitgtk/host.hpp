// The web view of the Linux build: one engine view with its own context,
// profile, custom schemes, document scripts and message channel, and the
// handlers that hold it to the navigation and new-window rules.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "rules/offline_notice.hpp"
#include "sys/gtk/gobject.hpp"
#include "webview/creation_steps.hpp"
#include "webview/options.hpp"
#include "webview/webkitgtk/permissions.hpp"
#include "webview/user_folders.hpp"
#include "webview/webkitgtk/browser_keys.hpp"
#include "webview/webkitgtk/content_filter.hpp"
#include "webview/webkitgtk/page_recovery.hpp"

namespace talvo::webkitgtk {

class WebView final : private webview::CreationBackend {
 public:
  // Creates the view inside `parent` (webview::webkitgtk_creation_order) and
  // starts the first navigation.
  static Result<std::unique_ptr<WebView>> create(GtkContainer* parent, const webview::WebViewOptions& options,
                                                 std::string_view identifier);
  ~WebView() override;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  [[nodiscard]] GtkWidget* widget() const noexcept { return GTK_WIDGET(view_.get()); }

 private:
  WebView(GtkContainer* parent, const webview::WebViewOptions& options, std::string_view identifier)
      : options_(options), parent_(parent), identifier_(identifier) {
    if (options_.offline_notice) notice_pass_.emplace(*options_.offline_notice);
  }
  Result<void> perform(webview::CreationStep step) override;
  Result<void> prepare_profile_folder();
  Result<void> create_context();
  void register_schemes();
  Result<void> create_channel();
  void add_script(std::string_view source);
  void create_settings();
  void create_view();
  void show_and_focus();
  void connect_view_signals();

  // Event handlers (webkitgtk/events.cpp): each reads the event, asks the
  // portable rule and applies the answer.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) noexcept;
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) noexcept;
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) noexcept;
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept;
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error,
                                 gpointer self) noexcept;
  static gboolean on_input_event(GtkWidget*, GdkEvent* event, gpointer self) noexcept;

  webview::WebViewOptions options_;
  // Known while the creation runs: where the view goes, what its profile is
  // named and where it lives (none: ephemeral), and its settings.
  GtkContainer* parent_ = nullptr;
  std::string identifier_;
  std::optional<webview::folders::ProfileFolders> profile_;
  // What the user is told once the window shows, when the profile cannot
  // be written (profile_store.cpp).
  std::optional<std::string> profile_warning_;
  sys::gtk::Ref<WebKitSettings> settings_;
  // The way to the offline notice page; none without one.
  std::optional<rules::NoticePass> notice_pass_;
  sys::gtk::Ref<WebKitWebsiteDataManager> data_manager_;
  sys::gtk::Ref<WebKitWebContext> context_;
  sys::gtk::Ref<WebKitUserContentManager> content_;
  sys::gtk::Ref<WebKitWebView> view_;
  // Where the ping rule was compiled when the profile had no place for it.
  TemporaryFolder content_rules_;
  std::unique_ptr<PageRecovery> recovery_;  // connected ahead of the handlers below
  GtkOverlay* overlay_ = nullptr;            // holds the view and floats the find bar over it
  std::unique_ptr<BrowserKeys> browser_keys_;  // none when the options switch them off
  std::vector<sys::gtk::Signal> signals_;  // disconnected before the references above go
  std::unique_ptr<PermissionPrompts> permissions_;  // goes first
};

}  // namespace talvo::webkitgtk
