// What a drag carries, as the file paths the window reports: a drag is a
// file drag only when every item of its URI list is a local file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::webview::dropped {

// The paths of a "text/uri-list" (lines ending in CRLF or LF, "#" lines are
// comments): each item must be file:///path or file://localhost/path; the
// path is percent-decoded. None when the list is empty or any item is
// something else (a link, text, another host), or a path holds a NUL byte.
[[nodiscard]] std::optional<std::vector<std::string>> file_paths(std::string_view uri_list);

}  // namespace talvo::webview::dropped
