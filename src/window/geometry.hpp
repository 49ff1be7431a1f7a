// Window geometry as plain arithmetic: logical/physical conversion, the
// centring rule and the monitor choice, the minimum and maximum tracking
// sizes, and the window rectangle after a DPI change. No platform types: the
// native window layer gathers the system's answers and applies the results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/point.hpp"

namespace talvo::window::geometry {

using Point = talvo::Point;

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] std::int32_t width() const noexcept { return right - left; }
  [[nodiscard]] std::int32_t height() const noexcept { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Physical pixels.
struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

// Device-independent pixels (1/96 inch).
struct LogicalSize {
  double width = 0, height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
  double x = 0, y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

inline constexpr double base_dpi = 96.0;

// A monitor's scale factor from its effective DPI; 0 (unreadable) counts as 96.
[[nodiscard]] double scale_for_dpi(std::uint32_t dpi) noexcept;

// Logical to physical: times the scale factor, rounded to the nearest
// integer, limited to 0 ... 4294967295 (NaN gives 0).
[[nodiscard]] std::uint32_t to_physical(double logical, double scale) noexcept;
[[nodiscard]] PhysicalSize to_physical(LogicalSize size, double scale) noexcept;
[[nodiscard]] double to_logical(std::uint32_t physical, double scale) noexcept;
[[nodiscard]] LogicalSize to_logical(PhysicalSize size, double scale) noexcept;
// A logical coordinate (may be negative) to the nearest physical integer,
// limited to the 32-bit signed range.
[[nodiscard]] std::int32_t to_physical_coordinate(double logical, double scale) noexcept;

// Inner size limits; a side left empty is not limited.
struct SizeLimits {
  std::optional<double> min_width, min_height, max_width, max_height;
};

// The size limited per side to the minimum, then to the maximum.
[[nodiscard]] LogicalSize clamp_size(LogicalSize size, const SizeLimits& limits) noexcept;

// The frame that AdjustWindowRect adds around a (0, 0, 0, 0) rectangle:
// left and top are zero or negative, right and bottom zero or positive.
using Frame = Rect;

// The largest side a window is created with (window sizes are 32-bit
// signed; larger requests are cut to fit).
inline constexpr std::uint32_t largest_window_side = 0x3FFFFFFF;

// The inner size a new window is created with, physical at `scale`: the
// centring rule's fitted size when it gave one; else the requested size
// (none: 800 x 600 physical) limited to the minimum only, as the maximum
// does not apply at creation. Each side is cut to largest_window_side.
[[nodiscard]] PhysicalSize creation_inner_size(std::optional<LogicalSize> requested, const SizeLimits& limits,
                                               std::optional<LogicalSize> fitted, double scale) noexcept;

struct CentringInput {
  std::optional<LogicalSize> inner_size;  // none requested: 800 x 600 physical
  SizeLimits limits;
  double scale = 1.0;                     // the target monitor's scale factor
  bool decorated = true;
  std::optional<Frame> frame;             // none: the frame call failed
  Rect work_area;                         // the target monitor's work area
};

struct Centring {
  PhysicalSize size;         // inner size plus the frame allowance, physical
  Point physical_position;   // the centred top-left corner, physical
  LogicalPosition position;  // the requested position (physical / scale)
  // Set only when the window, placed by the rule, would not lie inside the
  // work area: the inner size to create it with instead of the requested
  // one (shrunk to fit, never below the minimum). Empty: create the window
  // at its requested size.
  std::optional<LogicalSize> fitted_inner;
};

// The centring rule: centre the (inner + left/right/top frame) size in the
// work area; the bottom frame is deliberately not counted. A window whose
// whole frame would then reach outside the work area (a small screen, a
// high scale factor) is shrunk to fit instead, but not below its minimum
// inner size, and its whole frame is centred; one that cannot fit even at
// its minimum keeps its top-left corner in the work area, so that its title
// bar can still be reached.
[[nodiscard]] Centring centre(const CentringInput& input) noexcept;

struct MonitorInfo {
  Rect rect;                    // the whole monitor, physical
  double scale = 1.0;
  std::int32_t frame_thickness = 0;  // sizing frame + padded border at its DPI
};

// The first monitor (in enumeration order) that contains the logical
// position converted at its own scale factor; a window with a system frame
// may lie up to the frame thickness left of the monitor. Empty when no
// monitor contains it (the system then picks the position).
[[nodiscard]] std::optional<std::size_t> choose_monitor(std::span<const MonitorInfo> monitors,
                                                        LogicalPosition position,
                                                        bool decorated) noexcept;

// One side of a tracking size: the set logical value at the scale factor,
// or the system's own value when the side is not set.
[[nodiscard]] PhysicalSize track_inner_size(std::optional<double> width, std::optional<double> height,
                                            double scale, PhysicalSize system) noexcept;
// An inner size grown by a frame (from AdjustWindowRectEx[ForDpi]).
[[nodiscard]] PhysicalSize outer_size(PhysicalSize inner, const Frame& frame) noexcept;

// Which monitor a rectangle lies on; used by the DPI-change nudge. Returns an
// opaque monitor identity (0: none).
using MonitorOfRect = std::function<std::uintptr_t(const Rect&)>;
using MonitorRect = std::function<std::optional<Rect>(std::uintptr_t monitor)>;

struct DpiChangeInput {
  double old_scale = 1.0;
  double new_scale = 1.0;
  Rect suggested;                      // the rectangle Windows suggests
  std::optional<Frame> frame;          // frame at the new DPI; none: the call failed
  PhysicalSize client;                 // current client size
  bool fullscreen = false;
  bool maximized = false;
  std::optional<bool> drag_full_windows;  // none: the setting cannot be read
  bool windows11 = false;
  bool user_moving = false;            // the user is moving or sizing the window
  Point cursor;                        // cursor position while moving
  std::uintptr_t current_monitor = 0;  // MonitorFromWindow, 0 if none
  MonitorOfRect monitor_of_rect;       // MonitorFromRect, 0 if none
  MonitorRect monitor_rect;            // a monitor's whole rectangle
};

struct DpiChange {
  bool ignored = false;       // the scale factor did not change
  PhysicalSize inner;         // the new inner size
  Rect window;                // the rectangle to apply
};

// True when two scale factors are equal within the machine epsilon.
[[nodiscard]] bool same_scale(double a, double b) noexcept;

// The new inner size after a DPI change, before the receivers of the
// scale-factor event see it.
[[nodiscard]] PhysicalSize dpi_change_inner_size(const DpiChangeInput& input) noexcept;
// The window rectangle for a (possibly receiver-changed) inner size.
[[nodiscard]] Rect dpi_change_rect(const DpiChangeInput& input, PhysicalSize inner) noexcept;
// Both in one: what the native window applies when nobody changes the size.
[[nodiscard]] DpiChange dpi_change(const DpiChangeInput& input) noexcept;

}  // namespace talvo::window::geometry
