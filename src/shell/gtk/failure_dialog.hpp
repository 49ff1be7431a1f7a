// The dialog that shows a failure ending the program, for a person who
// started it from an application menu and sees no standard error.
#pragma once

#include <string_view>

namespace talvo::shell::gtk {

// Shows `text` (as written to standard error) in a modal error dialog
// titled with the application's name, and returns once it is closed. Needs
// an open display; main thread only.
void show_failure_dialog(std::string_view text) noexcept;

}  // namespace talvo::shell::gtk
