/*
 * Checks the rules that pick a WebView2 runtime and the paths and arguments used to start it.
 * Overrides are first settled from the environment and policies, then combined with the program's
 * options into an order of channels to try; versions are parsed and held against a minimum, and
 * folders are turned into file paths. Inputs are passed in as plain text and structs, so the tests
 * describe a runtime without looking for an installed one. The tests share no state and can run in
 * any order.
 */
#include "webview/runtime_discovery.hpp"

#include <gtest/gtest.h>

namespace talvo::webview::runtime {
namespace {

using C = Channel;
using Order = std::vector<Channel>;
using Text = std::optional<std::wstring>;

// Sets only the three fields that bear on the channel order and leaves the others at their
// defaults. An argument of {} means the override is absent, which is not the same as one holding
// the text 0.
Overrides channel_overrides(Text preference, Text search_kind, Text channels) {
  Overrides o;
  o.release_channel_preference = std::move(preference);
  o.channel_search_kind = std::move(search_kind);
  o.release_channels = std::move(channels);
  return o;
}

// Two questions are settled separately: which channels are in the set, and from which end they are
// tried. For the direction the search kind override comes first, then the preference override,
// then the options. An override with unknown text still counts as set: "yes" gives the default
// order even though the options ask for the reverse.
TEST(ChannelOrder, OptionsThenOverrides) {
  struct Case {
    const char* what;
    Overrides overrides;
    ChannelOptions options;
    Order expected;
  };
  // The set carries no order of its own: the override "2,0" means dev and stable, and they come
  // out as stable, dev. The mask 0xB is 8 + 2 + 1, so canary, beta and stable. A mask that is
  // absent means all four channels, but a mask of 0 means none.
  const Case cases[] = {
      {"default", {}, {}, {C::stable, C::beta, C::dev, C::canary}},
      {"options: least stable", {}, ChannelOptions{1, std::nullopt}, {C::canary, C::dev, C::beta, C::stable}},
      {"options: beta|stable", {}, {0, release_channel_beta | release_channel_stable}, {C::stable, C::beta}},
      {"options: beta|stable, least stable", {}, {1, release_channel_beta | release_channel_stable},
       {C::beta, C::stable}},
      {"options: canary only", {}, {1, release_channel_canary}, {C::canary}},
      {"options: beta|canary|stable", {}, {0, 0xB}, {C::stable, C::beta, C::canary}},
      {"options: unknown bits ignored", {}, {0, 0xF0 | release_channel_dev}, {C::dev}},
      {"options: empty set", {}, {0, 0}, {}},
      {"preference override reverses", channel_overrides(L"1", {}, {}), {}, {C::canary, C::dev, C::beta, C::stable}},
      {"preference override 0 beats options", channel_overrides(L"0", {}, {}), ChannelOptions{1, std::nullopt},
       {C::stable, C::beta, C::dev, C::canary}},
      {"search kind override beats preference", channel_overrides(L"1", L"0", {}), {},
       {C::stable, C::beta, C::dev, C::canary}},
      {"preference other text = default", channel_overrides(L"yes", {}, {}), ChannelOptions{1, std::nullopt},
       {C::stable, C::beta, C::dev, C::canary}},
      {"channel list override beats options", channel_overrides({}, {}, L"2,0"), {0, release_channel_canary},
       {C::stable, C::dev}},
      {"channel list, least stable", channel_overrides({}, L"1", L"0,2"), {}, {C::dev, C::stable}},
  };
  for (const Case& c : cases) EXPECT_EQ(channel_order(c.overrides, c.options), c.expected) << c.what;
}

// Entries are split at commas and trimmed, and any that is not a number from 0 to 3 counts as
// stable instead of being dropped. "2,," has three entries, 2 and two empty ones, which gives dev
// and stable. Empty text is one empty entry, so it too gives stable and not an empty set.
TEST(ReleaseChannelList, NumbersAndInvalidEntriesAsStable) {
  const std::pair<std::wstring_view, std::uint32_t> cases[] = {
      {L"0", release_channel_stable},
      {L"1,3", release_channel_beta | release_channel_canary},
      {L" 2 , 1 ", release_channel_dev | release_channel_beta},
      {L"3,3", release_channel_canary},
      {L"4", release_channel_stable},   // no such channel
      {L"dev", release_channel_stable},
      {L"2,,", release_channel_dev | release_channel_stable},
      {L"-1,3", release_channel_stable | release_channel_canary},
      {L"", release_channel_stable},
  };
  for (const auto& [text, set] : cases) EXPECT_EQ(parse_release_channel_list(text), set) << std::wstring(text).size();
}

// The first value that is neither absent nor empty wins, with the environment ahead of the
// policies and the policies in list order. An empty environment variable therefore does not hide a
// policy.
TEST(Overrides, EnvironmentThenPoliciesInOrderEmptyIsUnset) {
  using O = std::optional<std::wstring>;
  EXPECT_EQ(pick_override(L"C:\\env", {L"C:\\policy"}), O(L"C:\\env"));
  EXPECT_EQ(pick_override(L"", {std::nullopt, L"", L"C:\\second"}), O(L"C:\\second"));
  EXPECT_EQ(pick_override(std::nullopt, {L"C:\\first", L"C:\\second"}), O(L"C:\\first"));
  EXPECT_EQ(pick_override(std::nullopt, {}), std::nullopt);
  EXPECT_EQ(pick_override(L"", {L""}), std::nullopt);

  // The names run from the most specific to the catch-all "*", so a setting for this one program
  // can come before a general one.
  EXPECT_EQ(policy_value_names(L"Talvo.Desktop", L"talvo-desktop.exe"),
            (std::vector<std::wstring>{L"Talvo.Desktop", L"talvo-desktop.exe", L"*"}));
  // An empty application id is left out, since an empty value name in the registry means the key's
  // default value.
  EXPECT_EQ(policy_value_names(L"", L"talvo-desktop.exe"), (std::vector<std::wstring>{L"talvo-desktop.exe", L"*"}));
}

TEST(Version, ParsesFourNumbersAndCompares) {
  EXPECT_EQ(parse_version(L"120.0.2210.91"), (Version{{120, 0, 2210, 91}}));
  // The whole text must be exactly four numbers. A channel suffix is refused here, and
  // 99999999999, which is beyond 32 bits, is refused rather than wrapped to some smaller number.
  for (std::wstring_view bad : {L"", L"120", L"120.0.2210", L"120.0.2210.91.1", L"120.0.2210.91 beta",
                                L"120..2210.91", L"120.0.2210.", L"a.0.0.0", L"-1.0.0.0", L"99999999999.0.0.0"}) {
    EXPECT_EQ(parse_version(bad), std::nullopt) << std::wstring(bad).size();
  }
  // Component by component, not as text.
  EXPECT_LT(*parse_version(L"9.0.0.0"), *parse_version(L"10.0.0.0"));
}

TEST(Version, TheMinimumIsTheFirstRuntimeWithEveryInterfaceTheCreationNeeds) {
  // The minimum falls between a runtime without ICoreWebView2_4 and the first with it.
  const std::pair<std::wstring_view, bool> cases[] = {
      {L"86.0.616.0", false},     // the first stable runtime, far too old
      {L"90.0.818.66", false},    // no ICoreWebView2_4: its creation would fail at the download listener
      {L"92.0.902.48", false},
      {L"92.0.902.49", true},     // ICoreWebView2_4 with DownloadStarting
      {L"92.0.902.49 beta", true},
      {L"91.0.864.70 canary", false},
      {L"143.0.3650.58", true},
      {L"1000.0.0.0", true},
      {L"not a version", true},   // the runtime's to judge
  };
  for (const auto& [text, accepted] : cases) {
    EXPECT_EQ(meets_minimum_version(text), accepted) << std::string(text.begin(), text.end());
  }
}

TEST(BrowserArguments, AnOverrideIsAppendedToTheProgramsOwn) {
  const std::wstring_view own = L"--disable-features=msWebOOUI --autoplay-policy=no-user-gesture-required";
  EXPECT_EQ(append_browser_arguments(own, L"--lang=fr"),
            L"--disable-features=msWebOOUI --autoplay-policy=no-user-gesture-required --lang=fr");
  // Spaces around the override are trimmed and one space joins it to the program's own arguments.
  EXPECT_EQ(append_browser_arguments(own, L"  --lang=fr --foo  "), std::wstring(own) + L" --lang=fr --foo");
  EXPECT_EQ(append_browser_arguments(own, L""), own);
  // With one side empty no joining space is added, so the result has no stray blank at its start
  // or end.
  EXPECT_EQ(append_browser_arguments(L"", L"--lang=fr"), L"--lang=fr");
  EXPECT_EQ(append_browser_arguments(L"", L""), L"");
}

TEST(Paths, VersionFolderDllAndRelativeFolders) {
  EXPECT_EQ(folder_version(L"C:\\wv2\\Application\\120.0.2210.91"), L"120.0.2210.91");
  // Separators at the end are skipped first; otherwise the last component would be empty and no
  // version would be found.
  EXPECT_EQ(folder_version(L"C:\\wv2\\Application\\120.0.2210.91\\\\"), L"120.0.2210.91");
  EXPECT_EQ(folder_version(L"C:/wv2/121.0.1.2"), L"121.0.1.2");
  EXPECT_EQ(folder_version(L"121.0.1.2"), L"121.0.1.2");
  EXPECT_EQ(folder_version(L""), L"");

  EXPECT_EQ(version_text(L"120.0.2210.91", C::stable), L"120.0.2210.91");
  EXPECT_EQ(version_text(L"121.0.2277.4", C::beta), L"121.0.2277.4 beta");
  EXPECT_EQ(version_text(L"122.0.1.0", C::canary), L"122.0.1.0 canary");

  EXPECT_EQ(client_dll_path(L"C:\\rt\\120.0.2210.91", Arch::x64),
            L"C:\\rt\\120.0.2210.91\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  EXPECT_EQ(client_dll_path(L"C:\\rt\\", Arch::arm64), L"C:\\rt\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll");
  // Only the parts added here use backslashes. The folder's own forward slashes stay as they were,
  // and the one at its end is not doubled.
  EXPECT_EQ(client_dll_path(L"C:/rt/", Arch::x86), L"C:/rt/EBWebView\\x86\\EmbeddedBrowserWebView.dll");

  // A version folder counts with both the browser's executable and the DLL.
  EXPECT_EQ(runtime_files(L"C:\\rt\\120.0.2210.91", Arch::x64),
            (std::array<std::wstring, 2>{L"C:\\rt\\120.0.2210.91\\msedgewebview2.exe",
                                         L"C:\\rt\\120.0.2210.91\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"}));
  EXPECT_EQ(runtime_files(L"C:\\rt\\", Arch::arm64)[0], L"C:\\rt\\msedgewebview2.exe");

  // A relative folder is resolved against the program's folder, not the working directory, which
  // can differ from one start to the next. Drive paths and network shares are returned unchanged.
  EXPECT_EQ(resolve_browser_folder(L"D:\\runtime", L"C:\\app"), L"D:\\runtime");
  EXPECT_EQ(resolve_browser_folder(L"\\\\server\\share\\rt", L"C:\\app"), L"\\\\server\\share\\rt");
  EXPECT_EQ(resolve_browser_folder(L"runtime\\139", L"C:\\app"), L"C:\\app\\runtime\\139");
  EXPECT_EQ(resolve_browser_folder(L"rt", L"C:\\app\\"), L"C:\\app\\rt");
  // A drive is a letter, so "1:\x" is no absolute path and is joined like any other relative
  // folder.
  EXPECT_EQ(resolve_browser_folder(L"1:\\x", L"C:\\app"), L"C:\\app\\1:\\x");

  // A browser's own installation is no fixed-version runtime.
  EXPECT_TRUE(is_browser_installation(L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91"));
  // Edge and Application must be two whole components, one right after the other; letter case and
  // the kind of slash do not matter. "EdgeApplication" and "Applications" therefore do not match.
  EXPECT_TRUE(is_browser_installation(L"C:/x/edge/APPLICATION"));
  EXPECT_FALSE(is_browser_installation(L"C:\\rt\\EdgeApplication\\120.0.2210.91"));
  EXPECT_FALSE(is_browser_installation(L"C:\\rt\\Edge\\Applications\\120.0.2210.91"));
  EXPECT_FALSE(is_browser_installation(L""));
}

TEST(Channels, ClientIdsAndSuffixes) {
  EXPECT_EQ(channel_client_id(C::stable), L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}");
  EXPECT_EQ(channel_client_id(C::canary), L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}");
  // The suffix carries no space of its own; version_text puts one between the version and the
  // suffix.
  EXPECT_EQ(channel_suffix(C::dev), L"dev");
  // Ties the Channel values to the mask constants, on which the sets in the channel order tests
  // are built.
  EXPECT_EQ(channel_bit(C::canary), release_channel_canary);
}

}  // namespace
}  // namespace talvo::webview::runtime
