/*
 * Checks the two texts the installer derives for running the downloaded WebView2 setup: its
 * command line and the name of its download folder. A path that cannot be quoted without doubt
 * must give no command line at all.
 */
#include "installer/bootstrapper.hpp"

#include <gtest/gtest.h>

#include <array>

namespace talvo::installer {
namespace {

// Drive paths with either kind of slash and network paths pass. C:setup.exe is refused because it
// depends on the drive's current folder.
TEST(BootstrapperCommandLine, QuotesTheAbsolutePathBeforeTheSilentArguments) {
  struct Case {
    const wchar_t* path;
    std::optional<std::wstring> expected;
  };
  const Case cases[] = {
      {L"C:\\Users\\A B\\AppData\\Local\\Temp\\talvo-webview2-00\\MicrosoftEdgeWebview2Setup.exe",
       L"\"C:\\Users\\A B\\AppData\\Local\\Temp\\talvo-webview2-00\\MicrosoftEdgeWebview2Setup.exe\" /silent /install"},
      {L"\\\\server\\share\\setup.exe", L"\"\\\\server\\share\\setup.exe\" /silent /install"},
      {L"d:/temp/setup.exe", L"\"d:/temp/setup.exe\" /silent /install"},
      // Relative paths would be looked up; a quote or a final backslash
      // would end or escape the quoting.
      {L"setup.exe", std::nullopt},
      {L"\\temp\\setup.exe", std::nullopt},
      {L"C:setup.exe", std::nullopt},
      {L"C:\\a\"b\\setup.exe", std::nullopt},
      {L"C:\\temp\\", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bootstrapper_command_line(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
  }
}

TEST(DownloadFolderName, CarriesEveryRandomByteInHex) {
  // Small values show that leading zeros are kept, and values from 0x80 up that no sign is
  // extended: 8 bytes must give exactly 16 digits.
  const std::array<std::uint8_t, 8> bytes{0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff};
  EXPECT_EQ(download_folder_name(bytes), L"talvo-webview2-00017f80abcdefff");
}

}  // namespace
}  // namespace talvo::installer
