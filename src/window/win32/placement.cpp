/*
 * Turns a window spec into the physical position and outer size a new window is created with,
 * asking the system for the facts and leaving the arithmetic to the geometry functions. A position
 * in the spec wins over centring, which otherwise supplies one. The position selects a monitor,
 * and that monitor's scale then converts both position and inner size before the frame is added.
 */
#include "window/win32/placement.hpp"

#include <vector>

#include "window/win32/dpi.hpp"

namespace talvo::window::win32 {

geometry::Rect to_rect(const RECT& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }
RECT to_win32(const geometry::Rect& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }

geometry::Centring centred(const window::WindowSpec& spec) noexcept {
  // The primary monitor is the one that holds the screen origin.
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  geometry::CentringInput in;
  in.inner_size = spec.inner_size;
  in.limits = spec.limits;
  in.scale = geometry::scale_for_dpi(dpi::for_monitor(primary));
  in.decorated = spec.decorated;
  // The rule counts the standard overlapped frame, whatever the window's own.
  in.frame = dpi::window_frame(WS_OVERLAPPEDWINDOW, 0, false, std::nullopt);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(primary, &info)) {
    in.work_area = to_rect(info.rcWork);
  } else {
    // The fallback is the whole primary screen, so a taskbar is not subtracted from it.
    in.work_area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return geometry::centre(in);
}

namespace {

struct Monitors {
  std::vector<HMONITOR> handles;
  std::vector<geometry::MonitorInfo> infos;
};

// Runs once per monitor during EnumDisplayMonitors. A monitor that cannot be queried is skipped
// with TRUE, because FALSE would end the enumeration and lose the rest. Both vectors grow
// together, so one index fits both.
BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  auto& out = *reinterpret_cast<Monitors*>(param);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const std::uint32_t d = dpi::for_monitor(monitor);
  geometry::MonitorInfo m;
  m.rect = to_rect(info.rcMonitor);
  m.scale = geometry::scale_for_dpi(d);
  m.frame_thickness = dpi::system_metric(SM_CXSIZEFRAME, d) + dpi::system_metric(SM_CXPADDEDBORDER, d);
  out.handles.push_back(monitor);
  out.infos.push_back(m);
  return TRUE;
}

}  // namespace

Placement place(const window::WindowSpec& spec, DWORD style, DWORD ex_style) noexcept {
  Placement p;
  std::optional<geometry::LogicalPosition> position = spec.position;
  std::optional<geometry::LogicalSize> fitted_inner;  // a centred window too large for the work area
  if (!position && spec.centre) {
    const geometry::Centring c = centred(spec);
    position = c.position;
    fitted_inner = c.fitted_inner;
  }

  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  // This scale stands when there is no position or no monitor is chosen for it; x and y then stay
  // CW_USEDEFAULT.
  p.scale = geometry::scale_for_dpi(dpi::for_monitor(primary));
  if (position) {
    Monitors monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
    if (const auto index = geometry::choose_monitor(monitors.infos, *position, spec.decorated)) {
      p.scale = monitors.infos[*index].scale;
      // Logical to physical: at scale 1.5 a logical x of 100 becomes 150.
      p.x = geometry::to_physical_coordinate(position->x, p.scale);
      p.y = geometry::to_physical_coordinate(position->y, p.scale);
    }
  }

  // The inner size, then the frame of the window's own styles (none when the
  // system cannot say).
  const geometry::PhysicalSize inner =
      geometry::creation_inner_size(spec.inner_size, spec.limits, fitted_inner, p.scale);
  const std::optional<geometry::Frame> frame = dpi::window_frame(style, ex_style, false, std::nullopt);
  // Without a frame the inner size is passed on as the outer one, so the client area loses
  // whatever frame the system draws.
  const geometry::PhysicalSize outer = frame ? geometry::outer_size(inner, *frame) : inner;
  p.width = static_cast<int>(outer.width);
  p.height = static_cast<int>(outer.height);
  return p;
}

}  // namespace talvo::window::win32
