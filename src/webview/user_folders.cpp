/*
 * Builds the profile and download paths from environment values by text alone, without touching
 * the disk, so creating the folders is left to the caller. A value counts only when it is
 * absolute; otherwise the next choice is tried, and nullopt comes back when none is left.
 */
#include "webview/user_folders.hpp"

namespace talvo::webview::folders {
namespace {

bool absolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

// The base must not be empty, since back() is read; the callers pass absolute paths. "/home/u//"
// and "Downloads" give "/home/u/Downloads"; "/" keeps its slash and gives "/Downloads".
std::string join(std::string base, std::string_view name) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base.back() != '/') base += '/';
  base += name;
  return base;
}

std::optional<std::string> base_folder(const std::optional<std::string>& xdg, const std::optional<std::string>& home,
                                       std::string_view fallback) {
  if (absolute(xdg)) return xdg;
  if (absolute(home)) return join(*home, fallback);
  return std::nullopt;
}

// A slash or ".." would lead out of the base folder, and a zero byte would cut the path short in C
// calls.
bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<ProfileFolders> profile_folders(const Environment& environment, std::string_view identifier) {
  if (!plain_name(identifier)) return std::nullopt;
  const auto data = base_folder(environment.data_home, environment.home, ".local/share");
  const auto cache = base_folder(environment.cache_home, environment.home, ".cache");
  if (!data || !cache) return std::nullopt;
  return ProfileFolders{join(*data, identifier), join(*cache, identifier)};
}

std::optional<std::string> download_folder(const std::optional<std::string>& desktop_download_dir,
                                           const std::optional<std::string>& home) {
  if (absolute(desktop_download_dir)) return desktop_download_dir;
  if (absolute(home)) return join(*home, "Downloads");
  return std::nullopt;
}

}  // namespace talvo::webview::folders
