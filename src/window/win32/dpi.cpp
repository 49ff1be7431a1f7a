/*
 * Sets the process's DPI awareness and answers DPI, frame and metric questions for the windows.
 * Functions that older Windows versions lack sit in one table of pointers, filled at its first
 * use; callers test their pointer and take a fallback when it is null. set_process_awareness has
 * to come first, because the awareness it sets decides what the later readings return.
 */
#include "window/win32/dpi.hpp"

#include "sys/win32/dll.hpp"

namespace talvo::window::win32::dpi {

using talvo::sys::win32::system_function;
namespace {

using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

// DPI_AWARENESS_CONTEXT values (they are pseudo-handles).
HANDLE awareness_context(std::intptr_t value) noexcept {
  return reinterpret_cast<HANDLE>(value);  // NOLINT: the documented pseudo-handle
}
constexpr std::intptr_t per_monitor_aware = -3;
constexpr std::intptr_t per_monitor_aware_v2 = -4;
constexpr int process_per_monitor_dpi_aware = 2;
constexpr int mdt_effective_dpi = 0;

// A null member means the system does not offer that function. The lookups are member
// initializers, so the table is complete as soon as it is constructed.
struct Functions {
  GetDpiForMonitorFn dpi_for_monitor = system_function<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
  GetDpiForWindowFn dpi_for_window = system_function<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  AdjustWindowRectExForDpiFn adjust_for_dpi =
      system_function<AdjustWindowRectExForDpiFn>(L"user32.dll", "AdjustWindowRectExForDpi");
  GetSystemMetricsForDpiFn metrics_for_dpi =
      system_function<GetSystemMetricsForDpiFn>(L"user32.dll", "GetSystemMetricsForDpi");
  EnableNonClientDpiScalingFn non_client =
      system_function<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
};

// Built by the first call, which set_process_awareness makes, and constant from then on, so later
// readers need no lock.
const Functions& functions() noexcept {
  static const Functions f;
  return f;
}

}  // namespace

void set_process_awareness() noexcept {
  if (auto set_context =
          system_function<SetProcessDpiAwarenessContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    // A system can have this function and still refuse the v2 context, so v1 is tried when the
    // first call fails.
    if (!set_context(awareness_context(per_monitor_aware_v2))) set_context(awareness_context(per_monitor_aware));
  } else if (auto set_awareness = system_function<SetProcessDpiAwarenessFn>(L"shcore.dll", "SetProcessDpiAwareness")) {
    set_awareness(process_per_monitor_dpi_aware);
  } else {
    SetProcessDPIAware();
  }
  // The DPI functions the windows use are looked up now, and the primary
  // monitor's DPI read once, while the main thread is alone: a lookup takes
  // the loader's lock, and under Wine the first DPI reading of a process
  // waits for whatever a helper thread started later is loading.
  (void)functions();
  (void)for_monitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

std::uint32_t for_monitor(HMONITOR monitor) noexcept {
  UINT x = 0, y = 0;
  // A zero DPI counts as a failure even when the call succeeds. The horizontal and vertical
  // effective DPI are equal, so x alone is enough.
  if (auto f = functions().dpi_for_monitor; f && monitor && SUCCEEDED(f(monitor, mdt_effective_dpi, &x, &y)) && x)
    return x;
  return 96;
}

std::uint32_t for_window(HWND window) noexcept {
  if (auto f = functions().dpi_for_window) {
    // The function returns 0 for an invalid window, which ends in 96, the DPI of 100% scaling.
    if (const UINT d = f(window)) return d;
  }
  return 96;
}

std::optional<geometry::Frame> window_frame(DWORD style, DWORD ex_style, bool menu,
                                            std::optional<std::uint32_t> dpi) noexcept {
  // Starting from an empty rectangle, the adjusted result is the frame itself: left and top grow
  // negative, right and bottom positive, for example -8, -31, 8, 8.
  RECT r{0, 0, 0, 0};
  // Null both without a DPI and without the function, so the one test below picks the fallback for
  // either case.
  const auto adjust_for_dpi = dpi ? functions().adjust_for_dpi : nullptr;
  const BOOL done = adjust_for_dpi ? adjust_for_dpi(&r, style, menu ? TRUE : FALSE, ex_style, *dpi)
                                   : AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, ex_style);
  if (!done) return std::nullopt;
  return geometry::Frame{r.left, r.top, r.right, r.bottom};
}

int system_metric(int index, std::uint32_t dpi) noexcept {
  // The fallback has no DPI parameter, so `dpi` is ignored there.
  if (auto f = functions().metrics_for_dpi) return f(index, dpi);
  return GetSystemMetrics(index);
}

void enable_non_client_scaling(HWND window) noexcept {
  if (auto f = functions().non_client) f(window);
}

}  // namespace talvo::window::win32::dpi
