// Errors as values: a kind and details, rendered once by whoever reports them.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace talvo {

enum class ErrorKind {
  url,      // the URL parser's failure
  runtime,  // a framework runtime error ("runtime error: ...")
  window_label_exists,
  webview_label_exists,
  io,         // file-system error
  os,         // an operating-system call failed (carries its code)
  setup,      // the startup hook failed
  assembly,   // assembling the application failed
  abandoned,  // the window was closed while it was being made: nothing failed
};

class Error {
 public:
  Error(ErrorKind kind, std::string message, long code = 0)
      : kind_(kind), message_(std::move(message)), code_(code) {}

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }
  // The error's own text, as it is shown to a person.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  // An OS error code (HRESULT, GetLastError, errno) or 0.
  [[nodiscard]] long code() const noexcept { return code_; }

 private:
  ErrorKind kind_;
  std::string message_;
  long code_;
};

template <typename T>
using Result = std::expected<T, Error>;

// The errors the rooms share, with their texts.
// A framework runtime error; displayed as "runtime error: " + message.
[[nodiscard]] Error runtime_error(std::string message, long code = 0);
[[nodiscard]] Error invalid_window_label();
[[nodiscard]] Error window_label_exists(std::string_view label);
[[nodiscard]] Error webview_label_exists(std::string_view label);
[[nodiscard]] Error window_creation_failed(long code);
[[nodiscard]] Error webview_runtime_missing();
// The user closed the window while its web view was being created; the
// creation stopped there.
[[nodiscard]] Error webview_creation_abandoned();

}  // namespace talvo
