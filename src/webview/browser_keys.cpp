#include "webview/browser_keys.hpp"

#include <algorithm>
#include <array>

namespace talvo::webview::keys {
namespace {

struct Entry {
  KeyPress press;
  Command command;
};

// The keys a browser window answers, with their modifiers exactly: Ctrl+R
// reloads, Ctrl+Alt+R does nothing.
constexpr std::array page_keys{
    Entry{{Named::f5, none}, Command::reload},
    Entry{{U'r', ctrl}, Command::reload},
    Entry{{Named::f5, ctrl}, Command::reload_bypassing_cache},
    Entry{{Named::f5, shift}, Command::reload_bypassing_cache},
    Entry{{U'r', ctrl | shift}, Command::reload_bypassing_cache},
    Entry{{U'p', ctrl}, Command::print},
    Entry{{U'f', ctrl}, Command::find},
    Entry{{Named::f3, none}, Command::find_next},
    Entry{{Named::f3, shift}, Command::find_previous},
    Entry{{Named::left, alt}, Command::back},
    Entry{{Named::right, alt}, Command::forward},
};

// In the find bar the entry keeps everything else (typing, editing, the
// cursor keys); what it leaves goes on to the page keys above, so Ctrl+R
// still reloads and Ctrl+F selects the text to search for.
constexpr std::array find_bar_keys{
    Entry{{Named::enter, none}, Command::find_next},   Entry{{Named::enter, shift}, Command::find_previous},
    Entry{{Named::f3, none}, Command::find_next},      Entry{{Named::f3, shift}, Command::find_previous},
    Entry{{Named::escape, none}, Command::close_find},
};

template <std::size_t N>
std::optional<Command> look_up(const std::array<Entry, N>& table, const KeyPress& press) {
  const auto* found = std::ranges::find(table, press, &Entry::press);
  if (found == table.end()) return std::nullopt;
  return found->command;
}

}  // namespace

std::optional<Command> page_key(const KeyPress& press) { return look_up(page_keys, press); }

bool engine_keeps(const KeyPress& press) {
  return press == KeyPress{Named::left, alt} || press == KeyPress{Named::right, alt};
}

std::optional<KeyPress> reported_key(std::string_view dom_key) {
  if (dom_key == "ArrowLeft") return KeyPress{Named::left, alt};
  if (dom_key == "ArrowRight") return KeyPress{Named::right, alt};
  return std::nullopt;
}

std::optional<Command> find_bar_key(const KeyPress& press) { return look_up(find_bar_keys, press); }

std::optional<Command> mouse_button(unsigned button) {
  switch (button) {
    case 8:
      return Command::back;
    case 9:
      return Command::forward;
    default:
      return std::nullopt;
  }
}

}  // namespace talvo::webview::keys
