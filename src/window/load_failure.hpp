// What the web view does when a page load fails: the one place the native
// layers ask, with the failure as plain values.
#pragma once

#include <string>

namespace talvo::webview {

struct LoadFailure {
  std::string address;     // the top document's address whose load failed
  bool cancelled = false;  // stopped on purpose: refused by a rule or replaced by another load
};

enum class LoadFailureAnswer {
  engine_default,  // the engine handles it as it would by itself
};

[[nodiscard]] LoadFailureAnswer answer_load_failure(const LoadFailure& failure);

}  // namespace talvo::webview
