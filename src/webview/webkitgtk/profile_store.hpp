// The profile keeps the user's data, and says when it cannot: a cookie
// database the store cannot open is set aside (kept, never overwritten) for
// a fresh one, and a profile folder that cannot be written is told to the
// user once, in a dialog, while the program goes on.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "webview/user_folders.hpp"

namespace talvo::webkitgtk {

// When `database` exists and is no database SQLite can read whole (random
// bytes, a file cut short), renames it, with the journal files that belong
// to it, to a name beside it that says so and names no file that exists;
// returns that name. A database another program holds locked is left alone.
std::optional<std::string> set_aside_damaged_database(const std::string& database);

// What to tell the user when a folder of the profile takes no new file (a
// read-only file system, a full disk): the folder and the system's reason.
// None when both folders can be written.
std::optional<std::string> profile_write_problem(const webview::folders::ProfileFolders& profile);

// Shows `text` in a warning dialog over the window of `view` once it is on
// screen; the program goes on meanwhile.
void show_profile_warning(GtkWidget* view, std::string text);

}  // namespace talvo::webkitgtk
