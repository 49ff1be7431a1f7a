/*
 * Runs creation steps one by one and stops at the first failure, undoing nothing.
 */
#include "webview/creation_steps.hpp"

namespace talvo::webview {

Result<void> run_creation(CreationBackend& backend, std::span<const CreationStep> order) {
  for (const CreationStep step : order) {
    if (auto done = backend.perform(step); !done) return done;
  }
  return {};
}

}  // namespace talvo::webview
