// The platform's part of the start: the context creation thread and the
// run loop with its windows. One implementation per platform.
#pragma once

#include <functional>
#include <memory>

#include "shell/application.hpp"
#include "shell/context.hpp"

namespace talvo::shell {

using ContextFactory = std::function<Result<std::unique_ptr<AppContext>>()>;

// Builds the context on a new thread with an 8 MiB stack reservation and
// waits for it without a time limit. A thread that cannot be created, or a
// context that fails on it, is a fatal failure (exit code 101).
// An exception thrown while building ends the process as a fatal failure
// reported from that thread, under this name.
std::unique_ptr<AppContext> build_context_on_thread(const ContextFactory& build);

inline constexpr char context_thread_name[] = "talvo application context";

// The native run loop (process DPI awareness, dark mode for the
// application, the web view runtime probe) and the native windows.
Result<Platform> create_native_platform();

}  // namespace talvo::shell
