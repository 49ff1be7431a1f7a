// Light or dark: the theme of a window and of the pages it shows.
#pragma once

namespace talvo {

enum class Theme { light, dark };

}  // namespace talvo
