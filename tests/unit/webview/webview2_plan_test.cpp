/*
 * Checks the decisions made ahead of any WebView2 call: which settings are written for given
 * options, in what order and at which level, and how custom schemes map to http or https
 * addresses. Plans and addresses are compared as plain values, so no browser is needed.
 */
#include "webview/webview2_plan.hpp"

#include <gtest/gtest.h>

namespace talvo::webview {
namespace {

// Turns each write into "setting@level=value " with flags as 1 or 0, so a user agent row reads
// "5@2=agent/1 ". Every row ends in a space, the last one too.
std::string describe(const std::vector<SettingWrite>& plan) {
  std::string text;
  for (const auto& write : plan) {
    text += std::to_string(static_cast<int>(write.setting)) + "@" + std::to_string(write.level) + "=";
    if (const bool* flag = std::get_if<bool>(&write.value)) {
      text += *flag ? "1" : "0";
    } else {
      // Throws if the value is neither a flag nor a string, which fails the test.
      text += std::get<std::string>(write.value);
    }
    text += ' ';
  }
  return text;
}

TEST(SettingsPlan, MainWindowWritesNineSettingsInOrder) {
  const webview::WebViewOptions options;  // the defaults are the main window's values
  const auto plan = settings_plan(options);
  // Must stop the test on a mismatch, because the loop indexes the expected rows by the plan's
  // size.
  ASSERT_EQ(plan.size(), 9u);
  const std::vector<std::tuple<Setting, int, bool>> expected{
      {Setting::status_bar, 1, false},         {Setting::default_context_menus, 1, true},
      {Setting::zoom_control, 1, false},       {Setting::dev_tools, 1, false},
      {Setting::script, 1, true},              {Setting::general_autofill, 4, true},
      {Setting::pinch_zoom, 5, false},         {Setting::swipe_navigation, 6, false},
      {Setting::non_client_region_support, 9, true},
  };
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].setting, std::get<0>(expected[i])) << i;
    EXPECT_EQ(plan[i].level, std::get<1>(expected[i])) << i;
    EXPECT_EQ(std::get<bool>(plan[i].value), std::get<2>(expected[i])) << i;
  }
}

TEST(SettingsPlan, OptionalRowsAppearInTheirPlaces) {
  // The user agent (5@2) and accelerator keys (6@3) add rows between script and autofill, giving
  // eleven. javascript_disabled is inverted into 4@1=0, and zoom_hotkeys switches on both 2@1 and
  // 8@5.
  webview::WebViewOptions options;
  options.user_agent = "agent/1";
  options.browser_accelerator_keys = false;
  options.devtools = true;
  options.zoom_hotkeys = true;
  options.javascript_disabled = true;
  options.back_forward_gestures = true;
  options.general_autofill = false;
  options.default_context_menus = false;
  EXPECT_EQ(describe(settings_plan(options)),
            "0@1=0 1@1=0 2@1=1 3@1=1 4@1=0 5@2=agent/1 6@3=0 7@4=0 8@5=1 9@6=1 10@9=1 ");
}

TEST(CustomSchemes, FiltersAndRouting) {
  // The handlers stay empty because only the scheme names matter here.
  std::map<std::string, SchemeHandler> schemes{{"talvo", {}}, {"ipc", {}}};
  EXPECT_EQ(request_filter("talvo", false), "http://talvo.*");
  EXPECT_EQ(request_filter("ipc", true), "https://ipc.*");

  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"http://talvo.localhost/", "talvo"},
      {"http://ipc.localhost/plugin%3Aapp%7Cversion", "ipc"},
      {"http://ipc.", "ipc"},
      {"https://talvo.localhost/", std::nullopt},  // not the transport in use
      {"http://talvox.localhost/", std::nullopt},
      {"http://ipc", std::nullopt},
      {"http://localhost/talvo.", std::nullopt},
      {"talvo://localhost/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(pick_scheme(address, schemes, false), expected) << address;
  }
  // The address refused above matches once https is the transport.
  EXPECT_EQ(pick_scheme("https://talvo.localhost/", schemes, true), "talvo");
}

TEST(CustomSchemes, FirstNavigationRewritesOnlyCustomSchemeAddresses) {
  std::map<std::string, SchemeHandler> schemes{{"talvo", {}}};
  EXPECT_EQ(navigation_address("https://app.talvo-lab.com/", schemes, false),
            "https://app.talvo-lab.com/");
  EXPECT_EQ(navigation_address("talvo://localhost/index.html", schemes, false),
            "http://talvo.localhost/index.html");
  EXPECT_EQ(navigation_address("talvo://localhost/", schemes, true), "https://talvo.localhost/");
  EXPECT_EQ(navigation_address("talvox://localhost/", schemes, false), "talvox://localhost/");
}

}  // namespace
}  // namespace talvo::webview
