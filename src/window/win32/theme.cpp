/*
 * Collects the system's side of the light-or-dark decision and applies a decided theme to a
 * window's title bar. The build number steers both directions: it guards the uxtheme lookups and
 * selects the DWM attribute. A reading that fails becomes an empty optional, and a function or
 * attribute that is not available turns the call into a no-op.
 */
#include "window/win32/theme.hpp"

#include <dwmapi.h>

#include "sys/win32/dll.hpp"

namespace talvo::window::win32::theme {

using talvo::sys::win32::system_function;
namespace {

// uxtheme's dark-mode functions have no names, only ordinals; every build
// from 17763 exports them. 135 is AllowDarkModeForApp(BOOL) before 18362 and
// SetPreferredAppMode(mode) from then on; the value 1 means "allow" for both.
using AllowDarkModeForAppFn = int(WINAPI*)(int);
using AllowDarkModeForWindowFn = BOOL(WINAPI*)(HWND, BOOL);
using ShouldAppsUseDarkModeFn = BOOL(WINAPI*)();
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

// The build check comes before the lookup because an ordinal carries no name to verify: on another
// build it could be absent or belong to a different function. Fn must match the real signature,
// and callers must test for null.
template <typename Fn>
Fn uxtheme_ordinal(WORD ordinal) noexcept {
  if (!talvo::window::theme::dark_mode_supported(os_build())) return nullptr;
  return system_function<Fn>(L"uxtheme.dll", MAKEINTRESOURCEA(ordinal));
}

std::optional<std::uint32_t> apps_use_light_theme() noexcept {
  DWORD value = 0;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  // A missing or non-DWORD value is reported as none, not as 0, so that read_system can tell it
  // from a stored choice and ask uxtheme.
  if (status != ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::optional<bool> high_contrast() noexcept {
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof hc;
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0)) return std::nullopt;
  return (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace

std::uint32_t os_build() noexcept {
  // Read once and kept for the process, including a 0 from a failed reading, which is not retried.
  static const std::uint32_t build = [] {
    // GetVersionEx lies to unmanifested programs; RtlGetVersion does not.
    auto get = system_function<RtlGetVersionFn>(L"ntdll.dll", "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!get || get(&info) != 0) return std::uint32_t{0};
    return static_cast<std::uint32_t>(info.dwBuildNumber);
  }();
  return build;
}

void allow_dark_mode_for_app() noexcept {
  if (auto allow = uxtheme_ordinal<AllowDarkModeForAppFn>(135)) allow(1);
}

void allow_dark_mode_for_window(HWND window) noexcept {
  if (auto allow = uxtheme_ordinal<AllowDarkModeForWindowFn>(133)) allow(window, TRUE);
}

talvo::window::theme::ThemeInput read_system(std::optional<Theme> preferred) noexcept {
  talvo::window::theme::ThemeInput in;
  in.build = os_build();
  in.preferred = preferred;
  in.apps_use_light_theme = apps_use_light_theme();
  if (!in.apps_use_light_theme) {
    // Asked only when the registry gave no answer; otherwise system_prefers_dark keeps its initial
    // value.
    if (auto should = uxtheme_ordinal<ShouldAppsUseDarkModeFn>(132)) in.system_prefers_dark = should() != 0;
  }
  in.high_contrast = high_contrast();
  return in;
}

void apply(HWND window, Theme theme) noexcept {
  const std::optional<std::uint32_t> attribute = talvo::window::theme::immersive_dark_mode_attribute(os_build());
  if (!attribute) return;
  // DWM reads this through a pointer and a byte count, so it must be a four-byte BOOL, not a C++
  // bool.
  const BOOL dark = theme == Theme::dark ? TRUE : FALSE;
  DwmSetWindowAttribute(window, *attribute, &dark, sizeof dark);
}

}  // namespace talvo::window::win32::theme
