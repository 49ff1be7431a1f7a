// Where a desktop session keeps a program's data, cache and downloads, from
// the environment values the native layer reads (XDG base directories).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvo::webview::folders {

struct Environment {
  std::optional<std::string> data_home;   // $XDG_DATA_HOME
  std::optional<std::string> cache_home;  // $XDG_CACHE_HOME
  std::optional<std::string> home;        // $HOME, or the password database's home
};

struct ProfileFolders {
  std::string data;   // base data folder of the web view
  std::string cache;  // base cache folder of the web view
};

// <data home>/<identifier> and <cache home>/<identifier>. An XDG variable
// that is unset, empty or relative is ignored (relative paths are invalid
// there) in favour of $HOME/.local/share and $HOME/.cache. None without a
// usable home, and none for an identifier that is not one plain folder name.
[[nodiscard]] std::optional<ProfileFolders> profile_folders(const Environment& environment,
                                                            std::string_view identifier);

// The folder downloads go to: the desktop's download folder when it is an
// absolute path, else $HOME/Downloads; none without either.
[[nodiscard]] std::optional<std::string> download_folder(const std::optional<std::string>& desktop_download_dir,
                                                         const std::optional<std::string>& home);

}  // namespace talvo::webview::folders
