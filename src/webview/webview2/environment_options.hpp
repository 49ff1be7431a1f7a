// The environment options the program hands the runtime: one object that
// answers every options interface the runtime may ask for.
#pragma once

#include <string>

#include "webview2_abi/abi.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace talvo::webview2 {

struct EnvironmentOptionValues {
  std::wstring additional_browser_arguments;
  std::wstring language;
  std::wstring target_compatible_browser_version;
  bool allow_single_sign_on = false;
  bool exclusive_user_data_folder_access = false;
  bool custom_crash_reporting = false;
  bool tracking_prevention = true;
  bool browser_extensions = false;
  COREWEBVIEW2_CHANNEL_SEARCH_KIND channel_search_kind = COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE;
  COREWEBVIEW2_RELEASE_CHANNELS release_channels = static_cast<COREWEBVIEW2_RELEASE_CHANNELS>(
      COREWEBVIEW2_RELEASE_CHANNELS_STABLE | COREWEBVIEW2_RELEASE_CHANNELS_BETA |
      COREWEBVIEW2_RELEASE_CHANNELS_DEV | COREWEBVIEW2_RELEASE_CHANNELS_CANARY);
  COREWEBVIEW2_SCROLLBAR_STYLE scroll_bar_style = COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT;
};

webview2::ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(EnvironmentOptionValues values);

}  // namespace talvo::webview2
