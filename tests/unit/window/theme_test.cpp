/*
 * Checks the light or dark decision as plain functions of their inputs, so no registry, desktop or
 * window is needed. The Windows cases combine the build number, the registry value, the system's
 * answer, high contrast and a preferred theme; the Linux cases do the same with the portal, GTK
 * and a preference. The version gates are tested at the builds where their answers change.
 */
#include "window/theme.hpp"

#include <gtest/gtest.h>

#include "window/desktop_theme.hpp"

namespace talvo::window::theme {
namespace {

TEST(Theme, AppsUseLightThemeTimesHighContrast) {
  // Later than 17763, so the build gate does not force light and the other inputs decide.
  constexpr std::uint32_t build = 19045;
  struct Case {
    std::optional<std::uint32_t> apps_use_light;
    std::optional<bool> system_dark;
    std::optional<bool> high_contrast;
    Theme expected;
  };
  const Case cases[] = {
      {0, std::nullopt, false, Theme::dark},
      {0, std::nullopt, true, Theme::light},
      {0, std::nullopt, std::nullopt, Theme::dark},  // unknown high contrast keeps dark
      {1, std::nullopt, false, Theme::light},
      {1, std::nullopt, true, Theme::light},
      {1, std::nullopt, std::nullopt, Theme::light},
      {7, true, false, Theme::light},  // any non-zero value is light; the registry wins
      // Missing value: the system's own answer, light without one.
      {std::nullopt, true, false, Theme::dark},
      {std::nullopt, true, true, Theme::light},
      {std::nullopt, true, std::nullopt, Theme::dark},
      {std::nullopt, false, false, Theme::light},
      {std::nullopt, std::nullopt, false, Theme::light},
      {std::nullopt, std::nullopt, std::nullopt, Theme::light},
  };
  for (const Case& c : cases) {
    ThemeInput in{build, c.apps_use_light, c.system_dark, c.high_contrast, std::nullopt};
    // 99 and -1 stand for missing values in the failure text only; a missing system_dark prints
    // like false.
    EXPECT_EQ(decide(in), c.expected) << c.apps_use_light.value_or(99) << " " << c.system_dark.value_or(false) << " "
                                      << (c.high_contrast ? int(*c.high_contrast) : -1);
  }
}

TEST(Theme, BuildsBeforeDarkModeAreAlwaysLight) {
  // 17762 is the last build below the gate, and 17763 further down is the first that can be dark.
  for (std::uint32_t build : {0u, 10240u, 17134u, 17762u}) {
    EXPECT_EQ(decide({build, 0, true, false, std::nullopt}), Theme::light) << build;
    // Even an explicit dark preference loses to the build gate.
    EXPECT_EQ(decide({build, 0, true, false, Theme::dark}), Theme::light) << build;
  }
  EXPECT_EQ(decide({17763, 0, std::nullopt, false, std::nullopt}), Theme::dark);
}

TEST(Theme, PreferredThemeWins) {
  // In both lines the registry value points the other way, so only the preference can produce the
  // expected theme.
  EXPECT_EQ(decide({19045, 1, std::nullopt, false, Theme::dark}), Theme::dark);
  EXPECT_EQ(decide({19045, 0, std::nullopt, false, Theme::light}), Theme::light);
}

TEST(VersionGates, AttributeAndWindows11) {
  struct Case {
    std::uint32_t build;
    std::optional<std::uint32_t> attribute;
    bool windows11;
  };
  // Neighbouring builds pin each boundary: the attribute goes from 19 to 20 between 18985 and
  // 18986, and Windows 11 starts at 22000.
  const Case cases[] = {{17134, std::nullopt, false}, {17763, 19, false}, {18985, 19, false},
                        {18986, 20, false},           {21999, 20, false}, {22000, 20, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(immersive_dark_mode_attribute(c.build), c.attribute) << c.build;
    EXPECT_EQ(is_windows11(c.build), c.windows11) << c.build;
  }
}

// The Linux desktop's light/dark decision.
TEST(DesktopTheme, ThePreferenceThenThePortalThenGtk) {
  // A first value of 1 or 2 settles dark or light over the GTK fields; 0, 7 or none falls through
  // to them. "Darkish" stays light because merely starting with "Dark" does not mark a dark
  // variant.
  const struct {
    theme::DesktopThemeInput input;
    Theme theme;
  } cases[] = {
      {{std::nullopt, false, "Adwaita", std::nullopt}, Theme::light},
      {{1u, false, "Adwaita", std::nullopt}, Theme::dark},
      {{2u, true, "Adwaita-dark", std::nullopt}, Theme::light},
      {{0u, false, "Adwaita-dark", std::nullopt}, Theme::dark},
      {{std::nullopt, false, "Adwaita:dark", std::nullopt}, Theme::dark},
      {{std::nullopt, true, "Adwaita", std::nullopt}, Theme::dark},
      {{7u, false, "Darkish", std::nullopt}, Theme::light},
      {{1u, true, "Adwaita-dark", Theme::light}, Theme::light},
      {{2u, false, "Adwaita", Theme::dark}, Theme::dark},
  };
  for (const auto& c : cases) EXPECT_EQ(theme::decide_desktop(c.input), c.theme) << c.input.gtk_theme_name;
}

}  // namespace
}  // namespace talvo::window::theme
