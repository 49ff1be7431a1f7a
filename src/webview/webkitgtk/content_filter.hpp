// Hyperlink auditing off: no request of an <a ping> ever leaves. The
// engine's setting for it no longer stops pings; a content rule that blocks
// the resource type "ping" does. The engine compiles rules into a store on
// disk before a page may use them.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>

#include "base/error.hpp"

namespace talvo::webkitgtk {

// A folder made for the compiled rules when the profile has no place for
// them (an ephemeral profile, a cache that cannot be written); removed with
// everything in it when it goes.
class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  explicit TemporaryFolder(std::string path) : path_(std::move(path)) {}
  TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  [[nodiscard]] const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;  // empty: none
};

// Adds the rule that blocks every ping to `content`, compiled into
// `store_folder` or, when that fails (or there is none), into a temporary
// folder, which the answer then holds. Waits for the compilation in the
// main loop. An error when neither folder takes the rules.
Result<TemporaryFolder> block_pings(WebKitUserContentManager* content, const std::optional<std::string>& store_folder);

}  // namespace talvo::webkitgtk
