/*
 * Compares path text from tables of inputs and expected results: how the profile folder is formed
 * from a base folder and an identifier, and how a folder is broken into the successive folders
 * that lead down to it.
 */
#include "webview/profile_path.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace talvo::webview::folders {
namespace {

TEST(WindowsProfileFolder, TheIdentifiersFolderUnderLocalAppData) {
  // A base that already ends in either kind of slash gets no second separator. An empty base gives
  // the bare identifier, while an unset base stays unset.
  const std::vector<std::pair<std::optional<std::wstring>, std::optional<std::wstring>>> cases{
      {LR"(C:\Users\a\AppData\Local)", LR"(C:\Users\a\AppData\Local\com.talvo.desktop)"},
      {LR"(C:\Users\a\AppData\Local\)", LR"(C:\Users\a\AppData\Local\com.talvo.desktop)"},
      {L"C:/Local/", L"C:/Local/com.talvo.desktop"},
      {L"", L"com.talvo.desktop"},
      {std::nullopt, std::nullopt},  // the runtime's default location
  };
  for (const auto& [base, folder] : cases) EXPECT_EQ(windows_profile_folder(base, L"com.talvo.desktop"), folder);
}

TEST(FolderChain, EveryFolderBelowTheRootInOrder) {
  // The drive, or the server with its share, is the root and is listed alone when nothing follows
  // it. A trailing or doubled separator adds an entry that differs from the one before it just by
  // its slash.
  const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> cases{
      {LR"(C:\a\b)", {LR"(C:\a)", LR"(C:\a\b)"}},
      {LR"(C:/a/b/)", {L"C:/a", L"C:/a/b", L"C:/a/b/"}},
      {LR"(C:\)", {LR"(C:\)"}},
      {LR"(\\server\share\p\q)", {LR"(\\server\share\p)", LR"(\\server\share\p\q)"}},
      {LR"(\\server\share)", {LR"(\\server\share)"}},
      {LR"(\\?\C:\a)", {LR"(\\?\C:\a)"}},
      // "\\?\" without a drive is not taken as a root: every part is tried.
      {LR"(\\?\UNC\s\x)", {LR"(\)", LR"(\\?)", LR"(\\?\UNC)", LR"(\\?\UNC\s)", LR"(\\?\UNC\s\x)"}},
      {LR"(rel\dir)", {L"rel", LR"(rel\dir)"}},
      {LR"(C:\a\\b)", {LR"(C:\a)", LR"(C:\a\)", LR"(C:\a\\b)"}},
      {L"", {}},
  };
  for (const auto& [folder, chain] : cases) EXPECT_EQ(folder_chain(folder), chain);
}

}  // namespace
}  // namespace talvo::webview::folders
