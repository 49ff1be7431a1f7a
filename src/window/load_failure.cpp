/*
 * Leaves every failed load to the engine, cancelled or not.
 */
#include "window/load_failure.hpp"

namespace talvo::webview {

LoadFailureAnswer answer_load_failure(const LoadFailure&) { return LoadFailureAnswer::engine_default; }

}  // namespace talvo::webview
