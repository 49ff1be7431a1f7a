// Reading the system's app theme and applying a window's theme (Windows).
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "window/theme.hpp"

namespace talvo::window::win32::theme {

// The Windows build number (RtlGetVersion; 0 when unreadable).
[[nodiscard]] std::uint32_t os_build() noexcept;

// Once per process: let the application's windows and menus use dark mode,
// where Windows has it.
void allow_dark_mode_for_app() noexcept;
void allow_dark_mode_for_window(HWND window) noexcept;

// The values the theme decision takes, read now.
[[nodiscard]] talvo::window::theme::ThemeInput read_system(std::optional<Theme> preferred) noexcept;

// Sets the title bar's immersive dark-mode attribute; failures are ignored.
void apply(HWND window, Theme theme) noexcept;

}  // namespace talvo::window::win32::theme
