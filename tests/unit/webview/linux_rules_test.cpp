// The decisions the Linux layers ask: profile and download folders, unique
// download names, the name a damaged profile file is set aside under, the
// engine's settings and its spell-checking languages.
#include <gtest/gtest.h>

#include <set>

#include "webview/aside_name.hpp"
#include "webview/download_name.hpp"
#include "webview/dropped_files.hpp"
#include "webview/engine_settings.hpp"
#include "webview/frame_navigation.hpp"
#include "webview/spelling.hpp"
#include "webview/user_folders.hpp"

namespace talvo::webview {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// Trailing slashes are dropped before the program's folder name is joined, so "/x/cache//" gives a
// single separator and a home of "/" gives "/.cache/..." with one leading slash.
TEST(UserFolders, TheProfileLivesUnderTheXdgBaseFoldersOrTheirHomeDefaults) {
  // Both outputs are set or neither is. With a data folder but no cache folder and no home, the
  // cache has no base to fall back to, so the whole result is empty rather than half filled.
  const struct {
    optional<string> data, cache, home;
    optional<string> data_out, cache_out;
  } cases[] = {
      {"/x/data", "/x/cache", "/home/u", "/x/data/com.talvo-lab.desktop", "/x/cache/com.talvo-lab.desktop"},
      {"/x/data/", "/x/cache//", "/home/u", "/x/data/com.talvo-lab.desktop", "/x/cache/com.talvo-lab.desktop"},
      {nullopt, nullopt, "/home/u", "/home/u/.local/share/com.talvo-lab.desktop",
       "/home/u/.cache/com.talvo-lab.desktop"},
      // Empty and relative values are invalid and ignored.
      {"", "relative/cache", "/home/u/", "/home/u/.local/share/com.talvo-lab.desktop",
       "/home/u/.cache/com.talvo-lab.desktop"},
      {"/x/data", nullopt, "/", "/x/data/com.talvo-lab.desktop", "/.cache/com.talvo-lab.desktop"},
      {"/x/data", nullopt, nullopt, nullopt, nullopt},
      {nullopt, "/x/cache", "relative-home", nullopt, nullopt},
  };
  for (const auto& c : cases) {
    const auto folders = folders::profile_folders({c.data, c.cache, c.home}, "com.talvo-lab.desktop");
    // This must stop the test on a mismatch, because the lines below dereference data_out and
    // cache_out on the strength of it.
    ASSERT_EQ(folders.has_value(), c.data_out.has_value()) << c.data.value_or("-") << " " << c.home.value_or("-");
    if (!folders) continue;
    EXPECT_EQ(folders->data, *c.data_out);
    EXPECT_EQ(folders->cache, *c.cache_out);
  }
  // The name has to be one plain path component. An empty name, a dot name or one with a slash
  // would lead to the base folder itself, its parent or some other folder, so each is refused
  // although all three bases are valid.
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) {
    EXPECT_FALSE(folders::profile_folders({"/d", "/c", "/h"}, bad)) << bad;
  }
}

TEST(UserFolders, DownloadsGoToTheDesktopsFolderOrHomeDownloads) {
  EXPECT_EQ(folders::download_folder("/home/u/Téléchargements", "/home/u"), "/home/u/Téléchargements");
  EXPECT_EQ(folders::download_folder(nullopt, "/home/u"), "/home/u/Downloads");
  // A relative folder is not returned as given, since it would then depend on the process's
  // working directory.
  EXPECT_EQ(folders::download_folder("Downloads", "/home/u"), "/home/u/Downloads");
  // Without a home there is nothing to build a default from, and the caller gets no folder instead
  // of a relative one.
  EXPECT_EQ(folders::download_folder(nullopt, nullopt), nullopt);
}

// Only the text after the last slash or backslash counts; control characters go, and so do dots
// and spaces at either end. "../../.bashrc" thus ends as "bashrc", which is no longer a hidden
// file, and ".." leaves nothing, so the name falls back to "download".
TEST(DownloadName, SuggestedNamesBecomeOneSafeFileName) {
  const struct {
    const char* suggested;
    const char* name;
  } cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\x\\evil.exe", "evil.exe"},
      {"..", "download"},
      {"", "download"},
      {"a\nb\x01.txt", "ab.txt"},
      {"  .hidden ", "hidden"},
      {"trailing.", "trailing"},
  };
  for (const auto& c : cases) EXPECT_EQ(downloads::safe_file_name(c.suggested), c.name) << c.suggested;
  // A long name is cut, keeping its extension and whole UTF-8 characters.
  string cut;
  // Each é is two bytes, so the stem is 200 bytes and the name with ".pdf" is 204. At least four
  // bytes have to go, and they must come from the stem.
  for (int i = 0; i < 100; ++i) cut += "\xC3\xA9";
  const string safe = downloads::safe_file_name(cut + ".pdf");
  EXPECT_LE(safe.size(), 200u);
  // A cut through the middle of a character would leave a lone \xC3 before the extension, and this
  // check would fail.
  EXPECT_TRUE(safe.ends_with("\xC3\xA9.pdf")) << safe;
}

// The set stands in for the folder's contents, since unique_path asks the callback whether a path
// is taken. It counts up from 1 until a name is free: "report.pdf" and "report (1).pdf" are taken,
// so the result is "report (2).pdf".
TEST(DownloadName, AnExistingFileIsNeverTheDestination) {
  std::set<string> existing = {"/d/report.pdf", "/d/report (1).pdf", "/d/archive.tar.gz", "/d/notes"};
  const downloads::Exists exists = [&existing](const string& p) { return existing.contains(p); };
  EXPECT_EQ(downloads::unique_path("/d", "new.pdf", exists), "/d/new.pdf");
  EXPECT_EQ(downloads::unique_path("/d/", "report.pdf", exists), "/d/report (2).pdf");
  // The number goes before the first dot, not the last, so a double extension such as ".tar.gz"
  // stays whole.
  EXPECT_EQ(downloads::unique_path("/d", "archive.tar.gz", exists), "/d/archive (1).tar.gz");
  EXPECT_EQ(downloads::unique_path("/d", "notes", exists), "/d/notes (1)");
  // The name is reduced to its last component first, which keeps the result inside the given
  // folder.
  EXPECT_EQ(downloads::unique_path("/d", "../report.pdf", exists), "/d/report (2).pdf");
  // The search has an end: when each name tried is taken it gives up with no path instead of
  // looping.
  EXPECT_EQ(downloads::unique_path("/d", "x", [](const string&) { return true; }), nullopt);
}

// The number comes before the mark and the lowest free one is used, so with (1) and (3) taken the
// file becomes (2). A bare file name gets "./" as its folder.
TEST(AsideName, ADamagedFileGoesBesideItselfUnderAFreeNameThatSaysSo) {
  const struct {
    const char* path;
    std::set<string> taken;
    optional<string> aside;
  } cases[] = {
      {"/p/cookies.sqlite", {}, "/p/cookies.damaged.sqlite"},
      {"/p/cookies.sqlite", {"/p/cookies.damaged.sqlite"}, "/p/cookies (1).damaged.sqlite"},
      {"/p/cookies.sqlite",
       {"/p/cookies.damaged.sqlite", "/p/cookies (1).damaged.sqlite", "/p/cookies (3).damaged.sqlite"},
       "/p/cookies (2).damaged.sqlite"},
      // The mark goes before the first dot of the name, never of its folder.
      {"/p.d/cookies.db.sqlite", {}, "/p.d/cookies.damaged.db.sqlite"},
      {"/p.d/cookies", {}, "/p.d/cookies.damaged"},
      {"/p/cookies", {"/p/cookies.damaged"}, "/p/cookies (1).damaged"},
      {"cookies.sqlite", {}, "./cookies.damaged.sqlite"},
  };
  for (const auto& c : cases) {
    const downloads::Exists exists = [&c](const string& p) { return c.taken.contains(p); };
    EXPECT_EQ(folders::aside_path(c.path, exists), c.aside) << c.path << " with " << c.taken.size() << " taken";
  }
  EXPECT_EQ(folders::aside_path("/p/cookies.sqlite", [](const string&) { return true; }), nullopt);
}

TEST(EngineSettings, TheProgramsWebViewIsQuiet) {
  webview::WebViewOptions options;  // the shell's defaults: no developer tools, no gestures, no zoom
  const auto settings = webview::engine_settings(options);
  // A property that is not in the list gives nullopt, which differs from false, so a setting that
  // was dropped fails the checks below instead of passing as switched off.
  const auto value = [&settings](std::string_view property) -> optional<bool> {
    for (const auto& s : settings)
      if (s.property == property) return s.value;
    return nullopt;
  };
  EXPECT_EQ(value("enable-developer-extras"), false);
  EXPECT_EQ(value("enable-back-forward-navigation-gestures"), false);
  EXPECT_EQ(value("enable-javascript"), true);
  EXPECT_EQ(value("javascript-can-access-clipboard"), false);
  options.devtools = true;
  options.javascript_disabled = true;
  // These two checks go by index and so also pin the list's order: developer extras first,
  // JavaScript third. An entry inserted ahead of them breaks the test.
  EXPECT_EQ(webview::engine_settings(options)[0], (webview::EngineSetting{"enable-developer-extras", true}));
  EXPECT_EQ(webview::engine_settings(options)[2], (webview::EngineSetting{"enable-javascript", false}));
}

TEST(FrameNavigation, EveryFrameGetsTheTopDocumentsCheckAndItsOwnSrcdoc) {
  const rules::NavigationRule rule = [](const url::Url& u) { return u.href().starts_with("https://a.test/"); };
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"https://a.test/page", true},
      {"https://b.test/", false},
      {"about:srcdoc", true},
      {"about:srcdoc#x", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
      {"talvo://localhost/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(webview::frame_navigation_allowed(c.address, rule), c.allowed) << c.address;
}

// The list is taken whole or not at all: one web link among the files makes the result nullopt.
// Lines starting with # are skipped, and a list that leaves no path also gives nullopt, not an
// empty vector. Paths are percent-decoded; a decoded NUL is refused because it would cut the path
// short wherever it is read as a C string.
TEST(DroppedFiles, OnlyAListOfLocalFilesIsAFileDrag) {
  using Paths = std::vector<string>;
  const struct {
    const char* uri_list;
    optional<Paths> paths;
  } cases[] = {
      {"file:///tmp/a%20b.txt\r\nfile:///home/u/%C3%A9.pdf\r\n", Paths{"/tmp/a b.txt", "/home/u/\xC3\xA9.pdf"}},
      {"# dragged\nfile://localhost/etc/hosts\n", Paths{"/etc/hosts"}},
      {"file:///a", Paths{"/a"}},
      // Links, text, other hosts and NUL bytes make no file drag at all.
      {"https://app.talvo-lab.com/x\r\n", nullopt},
      {"file:///tmp/a\r\nhttps://example.com/\r\n", nullopt},
      {"file://server/share/x", nullopt},
      {"hello", nullopt},
      {"file:///tmp/a%00b", nullopt},
      {"", nullopt},
      {"# only a comment\r\n", nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dropped::file_paths(c.uri_list), c.paths) << c.uri_list;
}

// Whatever follows a dot or @ is cut, then repeats are dropped with the first kept, so the user's
// order of preference survives. "en_US.UTF-8", "en_US", "en.UTF-8", "en", "C" becomes en_US, en.
// English is added only when nothing else is left.
TEST(Spelling, TheLocalesLanguagesBecomeDictionaryNames) {
  using V = std::vector<std::string>;
  const struct {
    V locale_names;
    V languages;
  } cases[] = {
      // g_get_language_names for LANG=en_US.UTF-8
      {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US", "en"}},
      {{"de_CH.UTF-8@euro", "de_CH@euro", "de_CH", "de.UTF-8@euro", "de", "C"}, {"de_CH", "de"}},
      // LANGUAGE=pt_BR:fr with LANG=en_GB.UTF-8
      {{"pt_BR", "pt", "fr", "en_GB.UTF-8", "en_GB", "en", "C"}, {"pt_BR", "pt", "fr", "en_GB", "en"}},
      {{"ast_ES", "ast", "C"}, {"ast_ES", "ast"}},
      // The C locale names no language: English.
      {{"C.UTF-8", "C"}, {"en_US"}},
      {{"POSIX"}, {"en_US"}},
      {{}, {"en_US"}},
      // Not a language: left out.
      {{"", ".UTF-8", "@euro", "x", "1234", "toolong_XX", "fr"}, {"fr"}},
  };
  for (const auto& c : cases) EXPECT_EQ(spell_checking_languages(c.locale_names), c.languages);
}

}  // namespace
}  // namespace talvo::webview
