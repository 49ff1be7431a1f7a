/*
 * Splits the path at its last slash, puts the mark into the file name, and leaves finding a free
 * name to the downloads' unique_path.
 */
#include "webview/aside_name.hpp"

namespace talvo::webview::folders {

std::optional<std::string> aside_path(std::string_view path, const downloads::Exists& exists) {
  const auto slash = path.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searching from 1 keeps a leading dot in the stem: ".cache" gives ".cache.damaged", "a.tar.gz"
  // gives "a.damaged.tar.gz".
  const auto dot = name.find('.', 1);
  std::string aside(name.substr(0, dot));
  aside += ".damaged";
  if (dot != std::string_view::npos) aside += name.substr(dot);
  // The number goes before the mark: "cookies (1).damaged.sqlite".
  return downloads::unique_path(folder, aside, exists);
}

}  // namespace talvo::webview::folders
