// The application's table of live windows and web views, keyed by label.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "window/native_window.hpp"

namespace talvo::window {

class WindowTable {
 public:
  using Lock = std::unique_lock<std::mutex>;

  [[nodiscard]] Lock lock() const { return Lock(mutex_); }

  // The callers hold the lock for these.
  [[nodiscard]] bool has_window(const Lock&, std::string_view label) const;
  [[nodiscard]] bool has_webview(const Lock&, std::string_view label) const;
  // Enters the window and its web view under the window's label. Refused
  // (false) when either label is taken: the window then stays with the
  // caller, to be destroyed outside the lock.
  [[nodiscard]] bool insert(const Lock&, std::unique_ptr<NativeWindow>& window);
  [[nodiscard]] std::unique_ptr<NativeWindow> remove(const Lock&, std::string_view label);
  [[nodiscard]] NativeWindow* find(const Lock&, std::string_view label) const;
  [[nodiscard]] std::size_t size(const Lock&) const { return windows_.size(); }
  [[nodiscard]] std::vector<std::unique_ptr<NativeWindow>> take_all(const Lock&);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::unique_ptr<NativeWindow>, std::less<>> windows_;
  std::set<std::string, std::less<>> webviews_;  // every window has one web view under its label
};

}  // namespace talvo::window
