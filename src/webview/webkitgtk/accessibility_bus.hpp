// The accessibility bus as the engine's sandbox can be given it: the engine
// binds the folder of the bus's socket into the sandbox of its bus proxy,
// reading the folder from the bus's address without unescaping it, so a
// socket under a home folder with a space or a non-ASCII letter (where the
// bus lives when XDG_RUNTIME_DIR is unset) would end the program.
#pragma once

#include "base/error.hpp"

namespace talvo::webkitgtk {

// OPTIMIZATION: starts asking the session bus for the bus's address on a
// thread of its own (the session bus may first have to start the
// accessibility bus's launcher), so that the answer is there when the first
// web view needs it, not waited for then. Call on the main thread once GTK
// has started; nothing when the environment gives the address.
void start_accessibility_bus_question();

// Hands the engine the bus's address with its path unescaped, where it
// needs that. Call after GTK has read the address for itself (its client
// library wants it escaped) and before the first web process starts. An
// error, naming the folder, when no form of the address reaches both.
// Takes the answer of the question started above, when there is one.
Result<void> hand_accessibility_bus_to_sandbox();

}  // namespace talvo::webkitgtk
