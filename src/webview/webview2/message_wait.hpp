// Waiting for the runtime on the main thread: a nested message loop that
// keeps the thread's windows answering until a completion has arrived.
#pragma once

#include <functional>
#include <string_view>

#include "base/error.hpp"

namespace talvo::webview2 {

// Dispatches the thread's messages until `done`. A quit message ends the
// wait with a failure and is posted again, so that the run loop still sees
// it; a failing queue ends it with the OS error. `step` names what was
// awaited in the error. When `abandoned` answers true after a message (the
// window was closed meanwhile), the wait ends at once with the abandoned
// error, whether or not the completion ever comes.
Result<void> wait_until(const bool& done, std::string_view step, const std::function<bool()>& abandoned = {});

}  // namespace talvo::webview2
