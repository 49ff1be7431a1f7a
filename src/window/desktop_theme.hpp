// The light/dark decision of the Linux desktop, from the values the native
// layer reads: the desktop portal's colour-scheme setting and GTK's own
// settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/theme.hpp"

namespace talvo::window::theme {

struct DesktopThemeInput {
  // org.freedesktop.appearance color-scheme: 0 no preference, 1 prefer
  // dark, 2 prefer light; none when the portal cannot be asked.
  std::optional<std::uint32_t> portal_color_scheme;
  bool gtk_prefer_dark = false;      // gtk-application-prefer-dark-theme
  std::string_view gtk_theme_name;   // gtk-theme-name
  std::optional<Theme> preferred;    // the window's own preference
};

// The window's preference if it has one; else the portal's preference;
// else dark when GTK prefers the dark variant or its theme is a dark one
// ("...-dark" or "...:dark"); else light.
[[nodiscard]] Theme decide_desktop(const DesktopThemeInput& input) noexcept;

}  // namespace talvo::window::theme
