/*
 * Picks light or dark purely from the values passed in, stopping at the first source that decides.
 */
#include "window/desktop_theme.hpp"

namespace talvo::window::theme {

Theme decide_desktop(const DesktopThemeInput& input) noexcept {
  if (input.preferred) return *input.preferred;
  if (input.portal_color_scheme == 1u) return Theme::dark;
  if (input.portal_color_scheme == 2u) return Theme::light;
  const std::string_view name = input.gtk_theme_name;
  // Case matters: "X-Dark" matches, "X-DARK" and "X:Dark" do not.
  const bool dark_name = name.ends_with("-dark") || name.ends_with("-Dark") || name.ends_with(":dark");
  return input.gtk_prefer_dark || dark_name ? Theme::dark : Theme::light;
}

}  // namespace talvo::window::theme
