// A failure while a web view is created: "failed to create webview: " and
// what went wrong (a step and the runtime's HRESULT). The window layer puts
// "runtime error: " in front.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "sys/win32/text.hpp"

namespace talvo::webview2 {

inline Error creation_error(std::string_view what) {
  std::string message = "failed to create webview: ";
  message += what;
  return Error(ErrorKind::runtime, std::move(message));
}

inline Error creation_error(std::string_view step, HRESULT hr) {
  std::string what(step);
  what += ": ";
  what += sys::win32::describe_hresult(hr);
  return Error(ErrorKind::runtime, creation_error(what).message(), static_cast<long>(hr));
}

}  // namespace talvo::webview2
