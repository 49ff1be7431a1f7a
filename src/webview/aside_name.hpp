// Where a profile file that cannot be used (a damaged cookie database) is
// set aside: beside itself, under a name that says so and replaces nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "webview/download_name.hpp"

namespace talvo::webview::folders {

// "folder/cookies.sqlite" becomes "folder/cookies.damaged.sqlite" (the mark
// before the first dot that is not the name's first character, so the
// extension stays), or "folder/cookies (N).damaged.sqlite" with the smallest
// N from 1 that `exists` says is free. A path without a folder is set aside
// in "."; the name is made safe as a download's is. None when every N up to
// 9999 is taken.
[[nodiscard]] std::optional<std::string> aside_path(std::string_view path, const downloads::Exists& exists);

}  // namespace talvo::webview::folders
