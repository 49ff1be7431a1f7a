// Where the Windows web view keeps its profile, and the folders to make on
// the way there. Paths in the system's wide text, untouched, so that any
// name the system gives comes back as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::webview::folders {

// The identifier's folder under the local application-data folder; none
// without that folder (the runtime's default location applies then).
[[nodiscard]] std::optional<std::wstring> windows_profile_folder(const std::optional<std::wstring>& local_app_data,
                                                                 std::wstring_view identifier);

// The folders to create for `folder`, from the first below its root
// ("C:\", "\\server\share\", "\\?\C:\"; none for a relative path) down to
// `folder` itself, as each separator ends one ("\" or "/").
[[nodiscard]] std::vector<std::wstring> folder_chain(std::wstring_view folder);

}  // namespace talvo::webview::folders
