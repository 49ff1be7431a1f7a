// The browser keys as a table: what each key does in the page and in the
// find bar, and that zoom, developer-tool and new-window keys do nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "webview/browser_keys.hpp"

namespace talvo::webview::keys {
namespace {

using std::nullopt;
using std::optional;

constexpr std::uint8_t ctrl_shift = ctrl | shift;

std::string describe(const KeyPress& press) {
  const auto* named = std::get_if<Named>(&press.key);
  return (named ? "named key " + std::to_string(static_cast<int>(*named))
                : "character " + std::to_string(static_cast<std::uint32_t>(std::get<char32_t>(press.key)))) +
         ", modifiers " + std::to_string(press.modifiers);
}

TEST(BrowserKeys, KeysThePageLeftAloneDoWhatABrowserWindowDoes) {
  const struct {
    KeyPress press;
    optional<Command> page, find_bar;
  } cases[] = {
      {{Named::f5}, Command::reload, nullopt},
      {{U'r', ctrl}, Command::reload, nullopt},
      {{Named::f5, ctrl}, Command::reload_bypassing_cache, nullopt},
      {{Named::f5, shift}, Command::reload_bypassing_cache, nullopt},
      {{U'r', ctrl_shift}, Command::reload_bypassing_cache, nullopt},
      {{U'p', ctrl}, Command::print, nullopt},
      {{U'f', ctrl}, Command::find, nullopt},
      {{Named::f3}, Command::find_next, Command::find_next},
      {{Named::f3, shift}, Command::find_previous, Command::find_previous},
      {{Named::enter}, nullopt, Command::find_next},
      {{Named::enter, shift}, nullopt, Command::find_previous},
      {{Named::escape}, nullopt, Command::close_find},
      {{Named::left, alt}, Command::back, nullopt},
      {{Named::right, alt}, Command::forward, nullopt},
      // Modifiers count exactly.
      {{U'r'}, nullopt, nullopt},
      {{U'r', ctrl | alt}, nullopt, nullopt},
      {{U'r', ctrl | other}, nullopt, nullopt},
      {{Named::f5, alt}, nullopt, nullopt},
      {{Named::f5, other}, nullopt, nullopt},
      {{U'f', ctrl_shift}, nullopt, nullopt},
      {{Named::left}, nullopt, nullopt},
      {{Named::left, ctrl}, nullopt, nullopt},
      {{Named::escape, shift}, nullopt, nullopt},
      {{Named::enter, ctrl}, nullopt, nullopt},
      // No zoom keys (the keyboard gives '+' with or without Shift), no
      // developer tools or page source, no new window or tab.
      {{U'+', ctrl}, nullopt, nullopt},
      {{U'+', ctrl_shift}, nullopt, nullopt},
      {{U'=', ctrl}, nullopt, nullopt},
      {{U'-', ctrl}, nullopt, nullopt},
      {{U'0', ctrl}, nullopt, nullopt},
      {{U'i', ctrl_shift}, nullopt, nullopt},
      {{U'j', ctrl_shift}, nullopt, nullopt},
      {{U'c', ctrl_shift}, nullopt, nullopt},
      {{U'u', ctrl}, nullopt, nullopt},
      {{U'n', ctrl}, nullopt, nullopt},
      {{U'n', ctrl_shift}, nullopt, nullopt},
      {{U't', ctrl}, nullopt, nullopt},
  };
  for (const auto& c : cases) {
    const auto label = describe(c.press);
    EXPECT_EQ(page_key(c.press), c.page) << label;
    EXPECT_EQ(find_bar_key(c.press), c.find_bar) << label;
  }
}

TEST(BrowserKeys, AltWithAnArrowIsTheEnginesOwnSoThePageReportsWhetherItKeptIt) {
  const KeyPress back{Named::left, alt}, forward{Named::right, alt};
  EXPECT_TRUE(engine_keeps(back));
  EXPECT_TRUE(engine_keeps(forward));
  for (const KeyPress& press : {KeyPress{Named::f5}, KeyPress{U'r', ctrl}, KeyPress{Named::left},
                                KeyPress{Named::left, ctrl}, KeyPress{Named::left, alt | shift}}) {
    EXPECT_FALSE(engine_keeps(press)) << describe(press);
  }
  // What the page reports leads to the same commands as the keys.
  EXPECT_EQ(reported_key("ArrowLeft"), back);
  EXPECT_EQ(reported_key("ArrowRight"), forward);
  for (const char* other : {"", "ArrowUp", "arrowleft", "Left", "F5", "ArrowLeft "}) {
    EXPECT_EQ(reported_key(other), nullopt) << other;
  }
}

TEST(BrowserKeys, TheMouseSideButtonsGoBackAndForward) {
  EXPECT_EQ(mouse_button(8), Command::back);
  EXPECT_EQ(mouse_button(9), Command::forward);
  for (unsigned other_button : {1u, 2u, 3u, 4u, 5u, 10u}) EXPECT_EQ(mouse_button(other_button), nullopt);
}

}  // namespace
}  // namespace talvo::webview::keys
