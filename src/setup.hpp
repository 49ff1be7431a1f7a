// The startup hook: opens the main window on the hosted client (the
// context's service host) with the navigation rule and the new-window rule
// that keep it there.
#pragma once

#include "shell/application.hpp"

namespace talvo {

// Called once on the ready event, before any window exists.
Result<void> setup(shell::Application& app);

}  // namespace talvo
