// A native window's settings as the window builder collects them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/theme.hpp"
#include "window/default_icon/default_icon.hpp"
#include "window/geometry.hpp"

namespace talvo::window {

struct WindowSpec {
  std::string label;
  std::string title = "TALVO Desktop";
  std::optional<geometry::LogicalSize> inner_size;  // none: 800 x 600 physical
  geometry::SizeLimits limits;
  std::optional<geometry::LogicalPosition> position;  // none: the system's default
  bool centre = false;
  bool decorated = true;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool visible = true;
  bool focused = true;
  bool maximized = false;
  bool fullscreen = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  std::optional<Theme> preferred_theme;
  std::optional<IconImage> icon;  // none: the application's default is given
};

}  // namespace talvo::window
