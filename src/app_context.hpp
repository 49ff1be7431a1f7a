// The program's application context: the identity compiled into the
// program, as the record the shell reads.
#pragma once

#include <memory>

#include "base/error.hpp"
#include "shell/context.hpp"

namespace talvo {

// Builds the program's context; fails only if the compiled-in version text
// is no semantic version.
Result<std::unique_ptr<shell::AppContext>> build_app_context();

}  // namespace talvo
