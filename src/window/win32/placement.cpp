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
  RECT frame{0, 0, 0, 0};
  if (AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE)) in.frame = to_rect(frame);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(primary, &info)) {
    in.work_area = to_rect(info.rcWork);
  } else {
    in.work_area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return geometry::centre(in);
}

namespace {

struct Monitors {
  std::vector<HMONITOR> handles;
  std::vector<geometry::MonitorInfo> infos;
};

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
  p.scale = geometry::scale_for_dpi(dpi::for_monitor(primary));
  if (position) {
    Monitors monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
    if (const auto index = geometry::choose_monitor(monitors.infos, *position, spec.decorated)) {
      p.scale = monitors.infos[*index].scale;
      p.x = geometry::to_physical_coordinate(position->x, p.scale);
      p.y = geometry::to_physical_coordinate(position->y, p.scale);
    }
  }

  // The inner size (limited to the minimum only, as the maximum does not
  // apply at creation), then the frame of the window's own styles.
  geometry::SizeLimits min_only;
  min_only.min_width = spec.limits.min_width;
  min_only.min_height = spec.limits.min_height;
  const geometry::LogicalSize logical = fitted_inner.value_or(geometry::clamp_size(
      spec.inner_size.value_or(geometry::to_logical(geometry::PhysicalSize{800, 600}, p.scale)), min_only));
  const geometry::PhysicalSize inner = geometry::to_physical(logical, p.scale);
  // Window sizes are 32-bit signed; larger requests are cut to fit.
  const auto side = [](std::uint32_t v) { return static_cast<LONG>(v > 0x3FFFFFFFu ? 0x3FFFFFFFu : v); };
  RECT r{0, 0, side(inner.width), side(inner.height)};
  if (!AdjustWindowRectEx(&r, style, FALSE, ex_style)) r = {0, 0, side(inner.width), side(inner.height)};
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  return p;
}

}  // namespace talvo::window::win32
