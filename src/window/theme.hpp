// The light/dark decision and the Windows version gates it depends on, as
// plain functions over the values the native layer reads.
#pragma once

#include <cstdint>
#include <optional>

#include "base/theme.hpp"

namespace talvo::window::theme {

// Windows 10 1809: the first build with a dark mode for applications.
inline constexpr std::uint32_t dark_mode_build = 17763;
// From this build the immersive dark-mode attribute has the number 20.
inline constexpr std::uint32_t dark_attribute_20_build = 18986;
inline constexpr std::uint32_t windows11_build = 22000;

[[nodiscard]] bool dark_mode_supported(std::uint32_t build) noexcept;
[[nodiscard]] bool is_windows11(std::uint32_t build) noexcept;
// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 from build 18986, 19 from 17763, none before.
[[nodiscard]] std::optional<std::uint32_t> immersive_dark_mode_attribute(std::uint32_t build) noexcept;

struct ThemeInput {
  std::uint32_t build = 0;
  std::optional<std::uint32_t> apps_use_light_theme;  // the registry value, if readable
  std::optional<bool> system_prefers_dark;            // the system's own answer, if any
  std::optional<bool> high_contrast;                  // none: cannot be queried
  std::optional<Theme> preferred;                     // the window's own preference
};

// The window's theme: its preference if it has one; otherwise dark when
// AppsUseLightTheme is 0 (or, without that value, when the system says so),
// made light again by high contrast. Before dark mode existed: light.
[[nodiscard]] Theme decide(const ThemeInput& input) noexcept;

}  // namespace talvo::window::theme
