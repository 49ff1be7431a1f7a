#include "window/win32/icon.hpp"

#include <cstring>

namespace talvo::window::win32 {

using namespace talvo::sys::win32;  // handles, wide text, system texts

IconHandle make_icon(const IconImage& image) noexcept {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (pixels == 0 || image.rgba.size() != pixels * 4 || image.width > 256 || image.height > 256) return {};

  // A 32-bit top-down DIB section: negative height means rows top to bottom.
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = -static_cast<LONG>(image.height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;

  // With DIB_RGB_COLORS the section needs no device context (only palette
  // indices would read one), and fetching the screen's costs a round trip.
  void* bits = nullptr;
  BitmapHandle color(
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return {};

  // RGBA to BGRA; an icon's colour bitmap keeps straight alpha.
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < pixels; ++i) {
    out[i * 4 + 0] = image.rgba[i * 4 + 2];
    out[i * 4 + 1] = image.rgba[i * 4 + 1];
    out[i * 4 + 2] = image.rgba[i * 4 + 0];
    out[i * 4 + 3] = image.rgba[i * 4 + 3];
  }

  // The AND mask is ignored for 32-bit colour with alpha, but must exist.
  BitmapHandle mask(CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, nullptr));
  if (!mask) return {};

  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color.get();
  info.hbmMask = mask.get();
  return IconHandle(CreateIconIndirect(&info));
}

}  // namespace talvo::window::win32
