// The file a download is saved to: a name of its own in the download folder
// that never replaces a file already there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talvo::webview::downloads {

// The name a page suggested, made safe as one file name: the part after the
// last "/" or "\\", control characters dropped, leading dots removed (no
// hidden or "." / ".." names); "download" when nothing is left.
[[nodiscard]] std::string safe_file_name(std::string_view suggested);

using Exists = std::function<bool(const std::string& path)>;

// folder/name when no such file exists, else folder/"stem (N).ext" with the
// smallest N from 1 that is free. None when every N up to 9999 is taken.
[[nodiscard]] std::optional<std::string> unique_path(std::string_view folder, std::string_view suggested,
                                                     const Exists& exists);

}  // namespace talvo::webview::downloads
