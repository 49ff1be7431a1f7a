// Window labels: the text key of a window inside the application.
#pragma once

#include <string_view>

namespace talvo::window {

// True when every character of the UTF-8 text is a letter or digit or one
// of "-", "/", ":", "_". Invalid UTF-8 fails; the empty label passes.
[[nodiscard]] bool is_valid_label(std::string_view label) noexcept;

// True for code points with the Unicode Alphabetic or Numeric property, as
// far as the table in label.cpp reaches.
[[nodiscard]] bool is_alphanumeric(char32_t c) noexcept;

}  // namespace talvo::window
