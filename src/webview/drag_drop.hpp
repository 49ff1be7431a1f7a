// A file drag over a window's web view, as the web view layers of every
// platform report it to their window.
#pragma once

#include <string>
#include <vector>

#include "base/point.hpp"

namespace talvo::webview {

// Paths as UTF-8; the position in client coordinates of the web view's own
// window that the drag is over.
struct DragDrop {
  enum class Kind { enter, over, drop, leave } kind = Kind::enter;
  std::vector<std::string> paths;  // enter and drop
  Point position;
};

}  // namespace talvo::webview
