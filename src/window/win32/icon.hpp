// Window icons from the RGBA images of the application context.
#pragma once

#include "window/default_icon/default_icon.hpp"
#include "sys/win32/handles.hpp"

namespace talvo::window::win32 {

// An icon from straight-alpha RGBA rows (top to bottom); empty on failure
// or when the image's size does not match its pixels.
sys::win32::IconHandle make_icon(const IconImage& image) noexcept;

}  // namespace talvo::window::win32
