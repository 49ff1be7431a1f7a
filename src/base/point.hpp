// A point in whole pixels, shared by the window layer (positions) and the
// web view layer (where a drag is).
#pragma once

#include <cstdint>

namespace talvo {

struct Point {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace talvo
