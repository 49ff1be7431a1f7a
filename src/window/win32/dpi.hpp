// Per-monitor DPI on every Windows version: the newer functions where they
// exist (looked up at run time), their older counterparts where not.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "window/geometry.hpp"

namespace talvo::window::win32::dpi {

// Once, before any window: per-monitor v2, else per-monitor v1, else
// SetProcessDpiAwareness(per monitor), else SetProcessDPIAware. Results are
// ignored. Then the DPI functions below are looked up and the primary
// monitor's DPI read once, before any helper thread runs.
void set_process_awareness() noexcept;

// 96 when the system cannot report one.
[[nodiscard]] std::uint32_t for_monitor(HMONITOR monitor) noexcept;
[[nodiscard]] std::uint32_t for_window(HWND window) noexcept;
// The frame that a window of these styles has around its client area (it
// does not depend on the client rectangle): at `dpi` through
// AdjustWindowRectExForDpi, or AdjustWindowRectEx without it; with no DPI,
// at the system's through AdjustWindowRectEx. Empty when the call fails.
[[nodiscard]] std::optional<geometry::Frame> window_frame(DWORD style, DWORD ex_style, bool menu,
                                                          std::optional<std::uint32_t> dpi) noexcept;
// GetSystemMetricsForDpi, or GetSystemMetrics without it.
[[nodiscard]] int system_metric(int index, std::uint32_t dpi) noexcept;
// During WM_NCCREATE: scale the non-client area, where supported.
void enable_non_client_scaling(HWND window) noexcept;

}  // namespace talvo::window::win32::dpi
