// The run sequence from the entry point to the end of the process.
#pragma once

#include "shell/builder.hpp"
#include "shell/platform.hpp"

namespace talvo::shell {

// Builds the context on its thread, assembles the application and runs it;
// the process ends inside. Returns only after an assembly error, which it has
// reported on standard error: the exit code (1) to return from main.
int run_main(AppBuilder builder, const ContextFactory& context, const PlatformFactory& platform);

}  // namespace talvo::shell
