// The program's name as the desktop shows it to people (GLib's application
// name: notifications, and the accessibility tree's application object),
// apart from the program name that window classes and desktop entries
// match on.
#pragma once

#include <string_view>

namespace talvo::shell::gtk {

// Call after GTK is initialised, before the first window.
void name_application(std::string_view name);

}  // namespace talvo::shell::gtk
