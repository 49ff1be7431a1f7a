// The icon a window receives when its settings name none: the first image
// (32 x 32) of icons/icon.ico, decoded at build time and compiled in.
#pragma once

#include <cstdint>
#include <span>

namespace talvo::window {

// An RGBA image: width * height pixels of red, green, blue, alpha (8 bits
// each, straight alpha), rows top to bottom. The span refers to storage
// that lives as long as the program.
struct IconImage {
  std::uint32_t width;
  std::uint32_t height;
  std::span<const std::uint8_t> rgba;
};

// The compiled-in default window icon; its pixels are referenced, not copied.
IconImage default_window_icon() noexcept;

}  // namespace talvo::window
