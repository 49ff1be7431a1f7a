// Where a new window goes and how large it is: gathers the system's answers
// (monitors, DPI, work area, frames) for the portable placement rules.
#pragma once

#include <windows.h>

#include "window/window_spec.hpp"

namespace talvo::window::win32 {

struct Placement {
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;  // CW_USEDEFAULT: the system picks
  int width = CW_USEDEFAULT, height = CW_USEDEFAULT;  // outer size
  double scale = 1.0;                        // of the chosen monitor
};

// The centring rule on the primary monitor: the requested logical position,
// and the inner size when the window must shrink to fit the work area.
[[nodiscard]] geometry::Centring centred(const window::WindowSpec& spec) noexcept;

// Monitor choice, position and outer size for the window's styles.
[[nodiscard]] Placement place(const window::WindowSpec& spec, DWORD style, DWORD ex_style) noexcept;

// The whole rectangle of a monitor.
[[nodiscard]] geometry::Rect to_rect(const RECT& r) noexcept;
[[nodiscard]] RECT to_win32(const geometry::Rect& r) noexcept;

}  // namespace talvo::window::win32
