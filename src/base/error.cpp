#include "base/error.hpp"

#include <string>

namespace talvo {

Error runtime_error(std::string message, long code) { return Error(ErrorKind::runtime, std::move(message), code); }

Error invalid_window_label() {
  return runtime_error("Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.");
}

Error window_label_exists(std::string_view label) {
  // The label is copied into the message, so the error can outlive the caller's view.
  return Error(ErrorKind::window_label_exists, "a window with label `" + std::string(label) + "` already exists");
}

Error webview_label_exists(std::string_view label) {
  return Error(ErrorKind::webview_label_exists, "a webview with label `" + std::string(label) + "` already exists");
}

Error window_creation_failed(long code) { return runtime_error("failed to create window", code); }

Error webview_creation_abandoned() {
  return Error(ErrorKind::abandoned, "the window was closed while its web view was being created");
}

Error webview_runtime_missing() {
  return runtime_error("Could not find the webview runtime, make sure it is installed");
}

}  // namespace talvo
