// The built-in loader functions over a registry and folders this test
// makes: the version text, the not-found answer, and which runtime the
// environment options' channels and an override select. The runtime DLLs
// here are empty files, so a creation that gets as far as loading one fails
// with the loader's error instead of "not found": that tells which was chosen.
#include "webview/webview2/builtin_loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "webview/webview2/environment_options.hpp"
#include "webview2_abi/handlers.hpp"

namespace talvo::webview2 {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t user_updater[] = L"Software\\Microsoft\\EdgeUpdate";
constexpr wchar_t machine_updater[] = L"Software\\WOW6432Node\\Microsoft\\EdgeUpdate";
constexpr wchar_t stable_id[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t beta_id[] = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr wchar_t user_policies[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2";

class BuiltinLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    clear();
    root_ = fs::temp_directory_path() / ("talvo-loader-test-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(root_);
  }
  void TearDown() override {
    clear();
    SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", nullptr);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static void clear() {
    RegDeleteTreeW(HKEY_CURRENT_USER, user_policies);
    RegDeleteTreeW(HKEY_CURRENT_USER, user_updater);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, machine_updater);
  }
  // A version folder (with an empty runtime DLL and browser executable
  // unless left out), registered for the user under the channel's client id.
  fs::path install(const wchar_t* channel_id, const std::wstring& version, bool with_dll = true,
                   bool with_executable = true) {
    const fs::path folder = root_ / channel_id / version;
    fs::create_directories(folder / "EBWebView" / "x64");
    if (with_dll) std::ofstream(folder / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll").put('\0');
    if (with_executable) std::ofstream(folder / "msedgewebview2.exe").put('\0');
    const std::wstring key = std::wstring(user_updater) + L"\\ClientState\\" + channel_id;
    const std::wstring data = folder.wstring();
    EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"EBWebView", REG_SZ, data.c_str(),
                              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    return folder;
  }
  static std::pair<HRESULT, std::wstring> version() {
    LPWSTR text = reinterpret_cast<LPWSTR>(std::uintptr_t{1});
    const HRESULT hr = builtin_loader_functions().browser_version(nullptr, &text);
    std::wstring out = text ? text : L"(null)";
    CoTaskMemFree(text);
    return {hr, out};
  }
  static std::pair<HRESULT, std::wstring> probe() {
    LPWSTR text = nullptr;
    const HRESULT hr = builtin_probe(&text);
    std::wstring out = text ? text : L"(null)";
    CoTaskMemFree(text);
    return {hr, out};
  }
  static HRESULT create(COREWEBVIEW2_RELEASE_CHANNELS channels) {
    EnvironmentOptionValues values;
    values.release_channels = channels;
    auto options = make_environment_options(values);
    auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        [](HRESULT, ICoreWebView2Environment*) { return S_OK; });
    return builtin_loader_functions().create_environment(nullptr, nullptr, options.get(), handler.get());
  }
  fs::path root_;
};

const HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

TEST_F(BuiltinLoader, NothingInstalledIsNotFoundWithANullText) {
  EXPECT_EQ(version(), std::make_pair(not_found, std::wstring(L"(null)")));
  EXPECT_EQ(builtin_loader_functions().browser_version(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(builtin_loader_functions().create_environment(nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(create(COREWEBVIEW2_RELEASE_CHANNELS_STABLE), not_found);
}

TEST_F(BuiltinLoader, VersionTextCarriesTheChannelAndSkipsHalfEmptyOrOldFolders) {
  install(beta_id, L"121.0.2277.4");
  EXPECT_EQ(version(), std::make_pair(S_OK, std::wstring(L"121.0.2277.4 beta")));
  // Stable registrations that do not count: the beta runtime is still the answer.
  struct Stable {
    const wchar_t* version;
    bool dll, executable;
  };
  for (const Stable& s : {Stable{L"143.0.3650.58", false, true}, Stable{L"143.0.3650.58", true, false},
                          Stable{L"90.0.818.66", true, true}}) {
    fs::remove_all(root_ / stable_id);
    install(stable_id, s.version, s.dll, s.executable);
    EXPECT_EQ(version(), std::make_pair(S_OK, std::wstring(L"121.0.2277.4 beta"))) << s.dll << s.executable;
  }
  fs::remove_all(root_ / stable_id);
  install(stable_id, L"143.0.3650.58");
  EXPECT_EQ(version(), std::make_pair(S_OK, std::wstring(L"143.0.3650.58")));
}

TEST_F(BuiltinLoader, CreationSearchesOnlyTheOptionsChannelsAndHonoursTheFolderOverrides) {
  install(beta_id, L"121.0.2277.4");
  EXPECT_EQ(create(COREWEBVIEW2_RELEASE_CHANNELS_CANARY), not_found);
  // Found: the empty DLL then fails to load, which is not "not found".
  const HRESULT loaded = create(COREWEBVIEW2_RELEASE_CHANNELS_BETA);
  EXPECT_TRUE(FAILED(loaded) && loaded != not_found) << std::hex << loaded;

  // A policy naming every program ("*") picks the folder, here one without the DLL.
  const std::wstring nowhere = (root_ / L"nowhere").wstring();
  const std::wstring key = std::wstring(user_policies) + L"\\BrowserExecutableFolder";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"*", REG_SZ, nowhere.c_str(),
                            static_cast<DWORD>((nowhere.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  EXPECT_EQ(create(COREWEBVIEW2_RELEASE_CHANNELS_BETA), not_found);
  EXPECT_EQ(version().first, not_found);
  // The environment variable comes before the policy: here the beta channel's own folder.
  SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", (root_ / beta_id / L"121.0.2277.4").c_str());
  const HRESULT overridden = create(COREWEBVIEW2_RELEASE_CHANNELS_CANARY);
  EXPECT_TRUE(FAILED(overridden) && overridden != not_found) << std::hex << overridden;
}

TEST_F(BuiltinLoader, TheProbesRuntimeServesOnlyTheNextCreationThatSearchesTheSameChannels) {
  const auto all = static_cast<COREWEBVIEW2_RELEASE_CHANNELS>(
      COREWEBVIEW2_RELEASE_CHANNELS_STABLE | COREWEBVIEW2_RELEASE_CHANNELS_BETA | COREWEBVIEW2_RELEASE_CHANNELS_DEV |
      COREWEBVIEW2_RELEASE_CHANNELS_CANARY);
  EXPECT_EQ(probe(), std::make_pair(not_found, std::wstring(L"(null)")));
  EXPECT_EQ(create(all), not_found);

  // What the probe found (and failed to load) answers the next creation even
  // though the registration is gone meanwhile; the one after reads afresh.
  install(beta_id, L"121.0.2277.4");
  EXPECT_EQ(probe(), std::make_pair(S_OK, std::wstring(L"121.0.2277.4 beta")));
  clear();
  const HRESULT kept = create(all);
  EXPECT_TRUE(FAILED(kept) && kept != not_found) << std::hex << kept;
  EXPECT_EQ(create(all), not_found);

  // A creation that searches other channels reads afresh, and the probe's
  // runtime is gone with it.
  install(beta_id, L"121.0.2277.4");
  EXPECT_EQ(probe().first, S_OK);
  clear();
  EXPECT_EQ(create(COREWEBVIEW2_RELEASE_CHANNELS_BETA), not_found);
  EXPECT_EQ(create(all), not_found);
}

}  // namespace
}  // namespace talvo::webview2
