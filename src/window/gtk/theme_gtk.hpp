// What the Linux desktop says about light and dark.
#pragma once

#include "window/desktop_theme.hpp"

namespace talvo::gtk {

// The desktop portal's colour scheme and GTK's settings, decided with the
// window's own preference. The portal is asked on the session bus with a
// short time limit; without one, GTK's settings decide.
Theme desktop_theme(std::optional<Theme> preferred);

}  // namespace talvo::gtk
