// The creation steps of a web view, in webview::webkitgtk_creation_order:
// profile, context and its schemes, the message channel and the document
// scripts, the view and its settings, the handlers, the first navigation,
// then the spell checker.
#include "webview/webkitgtk/host.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/error.hpp"
#include "webview/background.hpp"
#include "webview/engine_settings.hpp"
#include "webview/user_folders.hpp"
#include "webview/webkitgtk/accessibility_bus.hpp"
#include "webview/webkitgtk/profile_store.hpp"
#include "webview/webkitgtk/spell_checking.hpp"
#include "webview/webkitgtk/uri_scheme.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

// window.ipc on every document: its postMessage feeds the message channel.
constexpr std::string_view message_handler_name = "ipc";
// The property is neither writable nor configurable by default and its value is frozen, so page
// scripts cannot replace window.ipc or its postMessage. The handler name inside the script must
// stay equal to message_handler_name, or messages would not reach on_script_message.
constexpr std::string_view ipc_script =
    "Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> "
    "window.webkit.messageHandlers.ipc.postMessage(s) }) });";

// An unset variable gives none, while one set to nothing gives an empty text.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The system's error number goes both into the text and into the error itself: 13 on Linux reads
// "Permission denied (os error 13)".
Error io_error(const std::string& folder, const std::error_code& ec) {
  return Error(ErrorKind::io,
               "cannot create " + folder + ": " + ec.message() + " (os error " + std::to_string(ec.value()) + ")",
               ec.value());
}

// The profile's folders, made on first start and never emptied.
Result<webview::folders::ProfileFolders> prepare_profile(std::string_view identifier) {
  webview::folders::Environment environment{env("XDG_DATA_HOME"), env("XDG_CACHE_HOME"), env("HOME")};
  // Only an unset HOME takes this way; GLib can then find the home folder in the user database.
  if (!environment.home) environment.home = std::string(g_get_home_dir());
  const auto profile = webview::folders::profile_folders(environment, identifier);
  if (!profile) return std::unexpected(runtime_error("no folder for the web view's profile"));
  for (const std::string& folder : {profile->data, profile->cache}) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that already exists leaves `ec` clear, so later starts pass here too. The first
    // folder that cannot be made ends the whole creation.
    if (ec) return std::unexpected(io_error(folder, ec));
  }
  return *profile;
}

}  // namespace

// The order matters: whatever listens to the view goes first, because the handlers carry a raw
// `this`, and the signals are disconnected while their objects are still referenced. The
// references then go in reverse order of creation, the view before the content manager, context
// and data manager it was built on. A creation that failed halfway ends here as well, with some
// members still empty.
WebView::~WebView() {
  browser_keys_.reset();
  permissions_.reset();
  signals_.clear();
  recovery_.reset();
  view_ = {};
  content_ = {};
  context_ = {};
  data_manager_ = {};
}

// The object is on the heap from the start because the steps hand its address to signal handlers,
// so it must not move. When a step fails, the unique_ptr destroys the partly built view and the
// caller gets that step's error.
Result<std::unique_ptr<WebView>> WebView::create(GtkContainer* parent, const webview::WebViewOptions& options,
                                                 std::string_view identifier) {
  std::unique_ptr<WebView> self(new WebView(parent, options, identifier));
  if (auto r = webview::run_creation(*self, webview::webkitgtk_creation_order); !r) {
    return std::unexpected(std::move(r).error());
  }
  return self;
}

// Carries out one step and relies on the earlier ones: schemes need the context, scripts need the
// content manager, the view needs context, content manager and settings, and the handlers need the
// view and its overlay. A step without a case here is an error, so a changed order list cannot
// skip work silently.
Result<void> WebView::perform(webview::CreationStep step) {
  using webview::CreationStep;
  switch (step) {
    case CreationStep::profile_folder:
      return prepare_profile_folder();
    case CreationStep::environment:
      return create_context();
    case CreationStep::custom_schemes:
      register_schemes();
      return {};
    case CreationStep::message_channel:
      return create_channel();
    case CreationStep::message_script:
      add_script(ipc_script);
      return {};
    case CreationStep::document_scripts:
      for (const std::string& script : options_.initialization_scripts) add_script(script);
      return {};
    case CreationStep::settings:
      create_settings();
      return {};
    case CreationStep::controller:
      create_view();
      return {};
    case CreationStep::show_and_focus:
      show_and_focus();
      return {};
    case CreationStep::event_handlers:
      connect_view_signals();
      return {};
    case CreationStep::first_navigation:
      // The handlers have to be connected by now, so that this load also goes through
      // on_decide_policy and a failure reaches on_load_failed.
      webkit_web_view_load_uri(view_.get(), options_.start_address.href().c_str());
      return {};
    case CreationStep::spell_checking:
      enable_spell_checking(context_.get());
      return {};
    default:
      break;
  }
  return std::unexpected(runtime_error("a creation step this web view does not take"));
}

// Leaves profile_ empty for an ephemeral profile; create_context and create_channel take that as
// the sign to keep nothing in the profile's folders.
Result<void> WebView::prepare_profile_folder() {
  // An ephemeral profile has no folders.
  if (options_.incognito) return {};
  auto profile = prepare_profile(identifier_);
  if (!profile) return std::unexpected(std::move(profile).error());
  profile_ = std::move(*profile);
  // Kept for later, as there is no widget to show it on yet; connect_view_signals does that.
  profile_warning_ = profile_write_problem(*profile_);
  return {};
}

Result<void> WebView::create_context() {
  if (auto handed = hand_accessibility_bus_to_sandbox(); !handed) return handed;
  if (!profile_) {
    data_manager_ = Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
  } else {
    // The property list is variadic and ends at the null pointer.
    data_manager_ = Ref<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", profile_->data.c_str(), "base-cache-directory", profile_->cache.c_str(), nullptr));
    const std::string cookies = profile_->data + "/cookies.sqlite";
    // A database the store cannot open would keep every new sign-in out.
    set_aside_damaged_database(cookies);
    // Without this call the engine would keep cookies in memory only, even with a data folder set.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager_.get()),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  context_ = Ref<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  // Before the first web process starts.
  webkit_web_context_set_sandbox_enabled(context_.get(), TRUE);
  // Downloads are announced by the context, not the view. The connection sits in signals_, which
  // the destructor clears before it releases the context.
  signals_.emplace_back(context_.get(), "download-started", callback(&WebView::on_download_started), this);
  return {};
}

void WebView::register_schemes() {
  for (const auto& [name, handler] : options_.custom_schemes) register_uri_scheme(context_.get(), name, handler);
}

Result<void> WebView::create_channel() {
  content_ = Ref<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  WebKitUserContentManager* content = content_.get();
  // With a profile the rules are compiled under its cache folder; without one, block_pings goes
  // straight to a temporary folder.
  auto rules = block_pings(content, profile_ ? std::optional(profile_->cache + "/content-rules") : std::nullopt);
  if (!rules) return std::unexpected(std::move(rules).error());
  // Holds the temporary folder, if one was made, for the life of this object. Members are
  // destroyed after the destructor's body, so the folder is deleted after the view and content
  // references are dropped.
  content_rules_ = std::move(*rules);
  const std::string handler(message_handler_name);
  webkit_user_content_manager_register_script_message_handler(content, handler.c_str());
  // The signal's detail, here "script-message-received::ipc", limits the handler to messages
  // posted under that name.
  const std::string signal = "script-message-received::" + handler;
  signals_.emplace_back(content, signal.c_str(), callback(&WebView::on_script_message), this);
  return {};
}

void WebView::add_script(std::string_view source) {
  // A string_view need not end in a null character, which the C call needs, hence the copy.
  const std::string text(source);
  WebKitUserScript* script = webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  // The manager takes its own reference, so the one from webkit_user_script_new is dropped right
  // after. The two null lists above mean that no address is singled out or left out.
  webkit_user_content_manager_add_script(content_.get(), script);
  webkit_user_script_unref(script);
}

void WebView::create_settings() {
  settings_ = Ref<WebKitSettings>::adopt(webkit_settings_new());
  for (const webview::EngineSetting& s : webview::engine_settings(options_)) {
    const std::string property(s.property);
    // The value passes through a variadic call, so it is given as a gboolean, the type GObject
    // reads for a boolean property.
    g_object_set(settings_.get(), property.c_str(), s.value ? TRUE : FALSE, nullptr);
  }
  if (options_.user_agent) webkit_settings_set_user_agent(settings_.get(), options_.user_agent->c_str());
}

void WebView::create_view() {
  // Context and content manager can be set only while the view is constructed, so both must be
  // complete before this point.
  GtkWidget* widget =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                              content_.get(), "settings", settings_.get(), nullptr));
  // The view holds its settings from here on.
  settings_ = {};
  // The container owns the widget; this reference keeps the object for the
  // signal disconnections after the window has gone.
  view_ = Ref<WebKitWebView>::retain(WEBKIT_WEB_VIEW(widget));
  if (const auto background = webview::default_background(options_)) {
    const webview::RgbaColor& c = *background;
    // GDK wants each channel from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
    const GdkRGBA colour{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    webkit_web_view_set_background_color(view_.get(), &colour);
  }
  // The view fills an overlay, which can float the find bar over the page.
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), widget);
  // The overlay is shown at once, but the view inside it is not; show_and_focus decides that from
  // the options.
  gtk_widget_show(overlay);
  overlay_ = GTK_OVERLAY(overlay);
  // Ownership runs down the containers: the parent holds the overlay, and the overlay holds the
  // view.
  gtk_container_add(parent_, overlay);
}

void WebView::show_and_focus() {
  GtkWidget* widget = GTK_WIDGET(view_.get());
  if (options_.visible) gtk_widget_show(widget);
  if (options_.focused) gtk_widget_grab_focus(widget);
}

void WebView::connect_view_signals() {
  WebKitWebView* view = view_.get();
  // Ahead of the navigation check, which it lets its own page pass.
  recovery_ = std::make_unique<PageRecovery>(view, options_, notice_pass_);
  // The exchange empties profile_warning_ while handing its text over, so the warning is shown
  // once.
  if (profile_warning_) show_profile_warning(widget(), *std::exchange(profile_warning_, std::nullopt));
  signals_.emplace_back(view, "decide-policy", callback(&WebView::on_decide_policy), this);
  signals_.emplace_back(view, "create", callback(&WebView::on_create), this);
  signals_.emplace_back(view, "load-failed", callback(&WebView::on_load_failed), this);
  // GTK emits "event" before the signal for the specific kind of event, so a TRUE from the handler
  // stops a pinch before the engine sees it.
  if (!options_.zoom_hotkeys) signals_.emplace_back(view, "event", callback(&WebView::on_input_event), this);
  // Needs the overlay from create_view, since the find bar is placed in it; without the option
  // browser_keys_ stays empty.
  if (options_.browser_accelerator_keys) browser_keys_ = std::make_unique<BrowserKeys>(view, overlay_);
  // The page's title is never shown: nothing listens to it.
  permissions_ = std::make_unique<PermissionPrompts>(view);
}

}  // namespace talvo::webkitgtk
