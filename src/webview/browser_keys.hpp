// The browser keys of a web view whose engine has none of its own: which key
// (or mouse button) does what, as data. The page gets every key first; the
// engine's host asks this table only about keys the page left alone, and
// about keys typed into the find bar before the bar's entry sees them.
//
// What is here is what a browser's runtime leaves on in a shell window:
// reload, reload past the cache, print, find, back and forward. Zoom keys,
// developer-tool keys and keys that open a window or a tab are not in the
// table, so they do nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace talvo::webview::keys {

// The keys without a character that the table knows (keypad Enter counts as
// Enter).
enum class Named : std::uint8_t { enter, escape, left, right, f3, f5 };

// A key: a named one, or the character it types, in lower case (Shift is a
// modifier, so Ctrl+Shift+R is 'r' with ctrl and shift).
using Key = std::variant<Named, char32_t>;

// Modifiers as a bit set. `other` stands for any further one the keyboard
// holds (Super, Hyper, Meta): no entry has it, so a key with it does nothing.
// Lock keys (Caps Lock, Num Lock) and level shifts (AltGr) are not
// modifiers here; the platform layer leaves them out.
enum Modifier : std::uint8_t { none = 0, ctrl = 1, shift = 2, alt = 4, other = 8 };

struct KeyPress {
  Key key;
  std::uint8_t modifiers = none;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// What a key or button asks the web view to do.
enum class Command : std::uint8_t {
  reload,
  reload_bypassing_cache,
  print,      // the engine's print dialog
  find,       // open the find bar (or take the focus back to it) with its text selected
  find_next,  // in the find bar; from the page it opens the bar too
  find_previous,
  close_find,  // close the find bar; the focus goes back to the page
  back,
  forward,
};

// A key the page did not handle (the web view has the focus), or one the
// find bar's entry passed on. None: the key does nothing more.
[[nodiscard]] std::optional<Command> page_key(const KeyPress& press);

// The engine acts on Alt with an arrow key itself (it scrolls by a page)
// and so reports every such key as handled, whether or not the page
// prevented it: the host never learns from the engine that the page left
// one alone. For these keys the page's own verdict is read in the page (a
// keydown listener of the host's that sees whether the default was
// prevented), and the host acts on that report only.
[[nodiscard]] bool engine_keeps(const KeyPress& press);

// The key a page's report names: Alt with the key of the given value (the
// UI Events `key` attribute, such as "ArrowLeft"), when it is one of the
// keys the engine keeps. None for any other name.
[[nodiscard]] std::optional<KeyPress> reported_key(std::string_view dom_key);

// A key typed into the find bar, asked before the entry itself edits with
// it. None: the entry has the key (typing, editing, and then page_key for
// what the entry leaves).
[[nodiscard]] std::optional<Command> find_bar_key(const KeyPress& press);

// A mouse button pressed over the page, by its X11/evdev number (1 left,
// 2 middle, 3 right, 8 back, 9 forward).
[[nodiscard]] std::optional<Command> mouse_button(unsigned button);

}  // namespace talvo::webview::keys
