#include "webview/webkitgtk/browser_keys.hpp"

#include <string>

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals
namespace keys = webview::keys;
namespace {

// The page's verdict on the keys the engine keeps (keys::engine_keeps):
// a keydown listener in a script world of its own (the page cannot see or
// reach it) reads, once the event has gone through the page's listeners,
// whether the page prevented its default, and reports the key's value if
// not. Only what a user typed counts (a page's synthetic event is not
// trusted), and a page could at most send itself back or forward.
constexpr const char* verdict_world = "talvo-browser-keys";
constexpr const char* verdict_handler = "browserKey";
constexpr const char* verdict_script = R"js(
addEventListener("keydown", (event) => {
  if (!event.isTrusted || !event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return;
  if (event.key !== "ArrowLeft" && event.key !== "ArrowRight") return;
  setTimeout(() => {
    if (!event.defaultPrevented) window.webkit.messageHandlers.browserKey.postMessage(event.key);
  });
}, true);
)js";

std::optional<keys::Key> named_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return keys::Named::enter;
    case GDK_KEY_Escape:
      return keys::Named::escape;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return keys::Named::left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return keys::Named::right;
    case GDK_KEY_F3:
      return keys::Named::f3;
    case GDK_KEY_F5:
      return keys::Named::f5;
    default:
      return std::nullopt;
  }
}

// The character of a key for the table. On a layout that types no Latin
// letter there (Cyrillic, Greek, ...), the key's letter in the first layout
// group stands for it, as desktop shortcuts do: Ctrl+R is the same key on
// every layout.
std::optional<keys::Key> character_key(const GdkEventKey& event) {
  gunichar character = gdk_keyval_to_unicode(gdk_keyval_to_lower(event.keyval));
  if (character >= 0x80) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
    guint latin = 0;
    if (keymap && gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType{}, 0, &latin,
                                                      nullptr, nullptr, nullptr)) {
      const gunichar in_first_group = gdk_keyval_to_unicode(gdk_keyval_to_lower(latin));
      if (in_first_group > 0 && in_first_group < 0x80) character = in_first_group;
    }
  }
  if (character == 0) return std::nullopt;
  return keys::Key{char32_t{character}};
}

std::uint8_t modifiers(guint state) {
  // Only what a shortcut may hold: Caps Lock, Num Lock and AltGr are left out.
  state &= static_cast<guint>(gtk_accelerator_get_default_mod_mask());
  std::uint8_t bits = keys::none;
  if (state & GDK_CONTROL_MASK) bits |= keys::ctrl;
  if (state & GDK_SHIFT_MASK) bits |= keys::shift;
  if (state & GDK_MOD1_MASK) bits |= keys::alt;
  if (state & (GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK)) bits |= keys::other;
  return bits;
}

// The print dialog runs its own main loop until it closes; it starts from
// the queue, outside the key's delivery. While the document prints the
// operation keeps itself (as the engine does for a page's window.print()).
void print_later(WebKitWebView* view) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) noexcept -> gboolean {
        auto* web_view = static_cast<WebKitWebView*>(data);
        GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
        if (!gtk_widget_is_toplevel(toplevel)) return G_SOURCE_REMOVE;  // the window has gone
        WebKitPrintOperation* operation = webkit_print_operation_new(web_view);
        if (webkit_print_operation_run_dialog(operation, GTK_WINDOW(toplevel)) ==
            WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
          g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
        } else {
          g_object_unref(operation);
        }
        return G_SOURCE_REMOVE;
      },
      g_object_ref(view), g_object_unref);
}

}  // namespace

std::optional<keys::KeyPress> key_press(const GdkEventKey& event) {
  std::optional<keys::Key> key = named_key(event.keyval);
  if (!key) key = character_key(event);
  if (!key) return std::nullopt;
  return keys::KeyPress{*key, modifiers(event.state)};
}

BrowserKeys::BrowserKeys(WebKitWebView* view, GtkOverlay* overlay)
    : view_(Ref<WebKitWebView>::retain(view)), overlay_(overlay) {
  // The page has every key first. The view's own key-press handler sends
  // each key to the web process and ends the signal's emission there
  // (returns TRUE), so a handler connected after it does not run then. When
  // the page did not handle the key (no preventDefault() on keydown, and no
  // default action of the engine's such as typing into a field or
  // scrolling), the engine delivers the same event again, and that time its
  // handler lets it pass (returns FALSE): the emission reaches the handlers
  // connected after the class's own, and only then do the browser keys act.
  // (A handler connected before it would take keys away from the page; the
  // window's key-press sees the same second delivery, further from the view.)
  // Alt with an arrow key never comes back: see the verdict script above.
  signals_.emplace_back(view, "key-press-event", callback(&BrowserKeys::on_page_key), this, G_CONNECT_AFTER);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  if (content &&
      webkit_user_content_manager_register_script_message_handler_in_world(content, verdict_handler, verdict_world)) {
    WebKitUserScript* script =
        webkit_user_script_new_for_world(verdict_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, verdict_world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    const std::string signal = std::string("script-message-received::") + verdict_handler;
    signals_.emplace_back(content, signal.c_str(), callback(&BrowserKeys::on_page_verdict), this);
  }
  // The view's button handler takes every press for the page and never
  // gives one back, so the side buttons are read before it: the page does
  // not see them.
  signals_.emplace_back(view, "button-press-event", callback(&BrowserKeys::on_button), this);
}

BrowserKeys::~BrowserKeys() { signals_.clear(); }

FindBar& BrowserKeys::find_bar() {
  if (find_bar_) return *find_bar_;
  find_bar_ = std::make_unique<FindBar>(view_.get(), overlay_);
  // In the find bar its own keys (Enter, F3, Escape) come before the search
  // entry's (which would activate or stop the search). A key that the entry
  // or a button of the bar leaves goes up to the bar: there the bar's keys
  // and then the page keys (F5, Ctrl+R, Ctrl+F, ...) get it.
  signals_.emplace_back(find_bar_->entry(), "key-press-event", callback(&BrowserKeys::on_find_bar_key), this);
  signals_.emplace_back(find_bar_->widget(), "key-press-event", callback(&BrowserKeys::on_key_the_bar_left), this);
  return *find_bar_;
}

gboolean BrowserKeys::act(std::optional<keys::Command> command) {
  if (!command) return FALSE;
  run(*command);
  return TRUE;
}

void BrowserKeys::run(keys::Command command) {
  WebKitWebView* view = view_.get();
  switch (command) {
    case keys::Command::reload:
      webkit_web_view_reload(view);
      return;
    case keys::Command::reload_bypassing_cache:
      webkit_web_view_reload_bypass_cache(view);
      return;
    case keys::Command::print:
      print_later(view);
      return;
    case keys::Command::find:
      find_bar().open();
      return;
    case keys::Command::find_next:
      find_bar().next();
      return;
    case keys::Command::find_previous:
      find_bar().previous();
      return;
    case keys::Command::close_find:
      // Only the bar's own keys close it: it exists then.
      if (find_bar_) find_bar_->close();
      return;
    case keys::Command::back:
      if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
      return;
    case keys::Command::forward:
      if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
      return;
  }
}

gboolean BrowserKeys::on_page_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  const auto press = event ? key_press(*event) : std::nullopt;
  // The keys the engine keeps come by the page's own report instead.
  if (!press || keys::engine_keeps(*press)) return FALSE;
  return static_cast<BrowserKeys*>(self)->act(keys::page_key(*press));
}

gboolean BrowserKeys::on_key_the_bar_left(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  const auto press = event ? key_press(*event) : std::nullopt;
  if (!press) return FALSE;
  const auto command = keys::find_bar_key(*press);
  return static_cast<BrowserKeys*>(self)->act(command ? command : keys::page_key(*press));
}

void BrowserKeys::on_page_verdict(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) noexcept {
  JSCValue* value = result ? webkit_javascript_result_get_js_value(result) : nullptr;
  if (!value || !jsc_value_is_string(value)) return;
  const OwnedText text(jsc_value_to_string(value));
  const auto press = keys::reported_key(text.get() ? text.get() : "");
  const auto command = press ? keys::page_key(*press) : std::nullopt;
  static_cast<BrowserKeys*>(self)->act(command);
}

gboolean BrowserKeys::on_find_bar_key(GtkWidget*, GdkEventKey* event, gpointer self) noexcept {
  const auto press = event ? key_press(*event) : std::nullopt;
  return static_cast<BrowserKeys*>(self)->act(press ? keys::find_bar_key(*press) : std::nullopt);
}

gboolean BrowserKeys::on_button(GtkWidget*, GdkEventButton* event, gpointer self) noexcept {
  if (!event || event->type != GDK_BUTTON_PRESS) return FALSE;
  return static_cast<BrowserKeys*>(self)->act(keys::mouse_button(event->button));
}

}  // namespace talvo::webkitgtk
