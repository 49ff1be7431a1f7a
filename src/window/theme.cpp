/*
 * Pure functions that turn a Windows build number and theme settings into a decision, without
 * system calls.
 */
#include "window/theme.hpp"

namespace talvo::window::theme {

bool dark_mode_supported(std::uint32_t build) noexcept { return build >= dark_mode_build; }

bool is_windows11(std::uint32_t build) noexcept { return build >= windows11_build; }

std::optional<std::uint32_t> immersive_dark_mode_attribute(std::uint32_t build) noexcept {
  // The higher threshold must come first: build 19045 passes both tests and needs 20.
  if (build >= dark_attribute_20_build) return 20;
  if (build >= dark_mode_build) return 19;
  return std::nullopt;
}

Theme decide(const ThemeInput& in) noexcept {
  if (!dark_mode_supported(in.build)) return Theme::light;
  // Returns before the high contrast check, so a preferred dark theme stays dark there.
  if (in.preferred) return *in.preferred;
  bool dark = false;
  if (in.apps_use_light_theme) dark = *in.apps_use_light_theme == 0;
  else dark = in.system_prefers_dark.value_or(false);
  // High contrast themes bring their own colours; an unknown state keeps dark.
  if (dark && in.high_contrast == true) dark = false;
  return dark ? Theme::dark : Theme::light;
}

}  // namespace talvo::window::theme
