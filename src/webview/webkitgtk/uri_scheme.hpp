// A custom scheme of the engine answered by a portable scheme handler.
#pragma once

#include <webkit2/webkit2.h>

#include "base/http.hpp"

namespace talvo::webkitgtk {

// Registers `name` on `context` as a secure, CORS-enabled URI scheme whose
// requests go to `handler`. The handler may answer from any thread; the
// answer is finished on the main thread.
void register_uri_scheme(WebKitWebContext* context, const std::string& name, SchemeHandler handler);

}  // namespace talvo::webkitgtk
