// The web view's profile: the user data folder under the user's local
// application-data folder, named after the application identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace talvo::webview2 {

// The folder, created with every missing parent when it does not exist.
// Nothing when the local application-data folder cannot be resolved (the
// runtime's default location applies then); the file-system error when
// the folder cannot be created.
Result<std::optional<std::wstring>> prepare_profile_folder(std::string_view identifier);

// `folder` (an absolute path), created with every missing parent unless its
// metadata can be read; the file-system error ("... (os error N)") when a
// part cannot be created.
Result<void> make_folder(const std::wstring& folder);

}  // namespace talvo::webview2
