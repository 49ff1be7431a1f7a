/*
 * Keeps the window map and the web view label set in step under one mutex, which callers prove
 * they hold by passing the Lock. Windows leave the table as owning pointers, so callers can
 * destroy them after unlocking.
 */
#include "window/window_table.hpp"

namespace talvo::window {

bool WindowTable::has_window(const Lock&, std::string_view label) const { return windows_.contains(label); }

bool WindowTable::has_webview(const Lock&, std::string_view label) const { return webviews_.contains(label); }

bool WindowTable::insert(const Lock&, std::unique_ptr<NativeWindow>& window) {
  if (!window) return false;
  // This refers into the window object, which stays put when its pointer is moved below.
  const std::string& label = window->label();
  if (windows_.contains(label) || webviews_.contains(label)) return false;
  webviews_.insert(label);
  windows_.emplace(label, std::move(window));
  return true;
}

std::unique_ptr<NativeWindow> WindowTable::remove(const Lock&, std::string_view label) {
  if (auto w = webviews_.find(label); w != webviews_.end()) webviews_.erase(w);
  auto it = windows_.find(label);
  if (it == windows_.end()) return nullptr;
  std::unique_ptr<NativeWindow> out = std::move(it->second);
  windows_.erase(it);
  return out;
}

// The pointer is borrowed: the table still owns the window until remove or take_all hands it over.
NativeWindow* WindowTable::find(const Lock&, std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<std::unique_ptr<NativeWindow>> WindowTable::take_all(const Lock&) {
  std::vector<std::unique_ptr<NativeWindow>> out;
  for (auto& [label, window] : windows_) out.push_back(std::move(window));
  windows_.clear();
  webviews_.clear();
  return out;
}

}  // namespace talvo::window
