// The startup hook: opens the main window on the hosted client with the
// navigation rule and the new-window rule that keep it there.
#pragma once

#include <string>

#include "shell/application.hpp"

namespace talvo {

// "https://" + service host + "/".
std::string start_address();

// Called once on the ready event, before any window exists.
Result<void> setup(shell::Application& app);

}  // namespace talvo
