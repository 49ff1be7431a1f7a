#include "webview/webview2/profile_folder.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace talvo::webview2 {
namespace {

bool is_folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A fresh folder under the temporary folder, removed with what the test
// put in it (two levels at most).
class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    root_ = std::wstring(temp) + L"talvo-profile-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
  }
  void TearDown() override {
    for (const wchar_t* path : {L"\\a\\b\\c", L"\\a\\b", L"\\a"}) RemoveDirectoryW((root_ + path).c_str());
    DeleteFileW((root_ + L"\\file\\x").c_str());
    DeleteFileW((root_ + L"\\file").c_str());
    RemoveDirectoryW(root_.c_str());
  }
  std::wstring root_;
};

TEST_F(ProfileFolder, MakesEveryMissingParentAndKeepsWhatIsThere) {
  const std::wstring deep = root_ + L"\\a\\b\\c";
  ASSERT_TRUE(make_folder(deep)) << "missing parents are made";
  EXPECT_TRUE(is_folder(deep));
  // Made already (the usual start): nothing to do, no failure.
  EXPECT_TRUE(make_folder(deep));
  // Forward slashes separate as well.
  EXPECT_TRUE(make_folder(root_ + L"/a/b"));
}

TEST_F(ProfileFolder, AFileInThePathIsTheFileSystemError) {
  const HANDLE file = CreateFileW((root_ + L"\\file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const auto made = make_folder(root_ + L"\\file\\profile");
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().kind(), ErrorKind::io);
  const std::string& message = made.error().message();
  EXPECT_NE(message.find(" (os error "), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with(")")) << message;
}

}  // namespace
}  // namespace talvo::webview2
