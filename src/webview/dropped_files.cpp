/*
 * Reads a dragged URI list line by line and gives up on the whole list at the first item that is
 * not a local file.
 */
#include "webview/dropped_files.hpp"

#include "url/percent_encoding.hpp"

namespace talvo::webview::dropped {

std::optional<std::vector<std::string>> file_paths(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    const auto end = uri_list.find('\n');
    std::string_view line = uri_list.substr(0, end);
    uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest;
    if (line.starts_with("file:///")) {
      // One less than the matched prefix, so the path keeps its leading slash.
      rest = line.substr(7);
    } else if (line.starts_with("file://localhost/")) {
      rest = line.substr(16);
    } else {
      return std::nullopt;
    }
    // Cut before decoding, so that an encoded "%3F" stays part of the name.
    std::string path = url::percent_decode(rest.substr(0, rest.find_first_of("?#")));
    if (path.find('\0') != std::string::npos) return std::nullopt;
    paths.push_back(std::move(path));
  }
  if (paths.empty()) return std::nullopt;
  return paths;
}

}  // namespace talvo::webview::dropped
