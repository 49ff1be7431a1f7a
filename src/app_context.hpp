// The application context: the read-only record that tells the framework who
// the application is and how it behaves. Built once, on the context creation
// thread; only read afterwards, so readers need no lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/capabilities.hpp"
#include "local/document_table.hpp"
#include "base/error.hpp"
#include "window/default_icon/default_icon.hpp"

namespace talvo {

// A semantic version (semver.org 2.0.0).
struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;  // empty: none
  std::string build;        // empty: none
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; numbers without leading zeros.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// What the shell reads of the configuration. Every other setting is the
// framework's default, which is what the shell does without one: no windows
// or tray icon of the configuration's own, no development address or policy,
// no asset protocol, extra headers or script library, the policy completed.
struct Configuration {
  // identity
  std::string product_name;
  std::string version;
  std::string identifier;  // names the profile folder
  // the policy of the local documents
  std::string content_security_policy;
  // each module's settings by module name: empty
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> module_settings;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct AppContext {
  Configuration configuration;
  PackageInfo package;
  IconImage default_window_icon;
  const local::DocumentTable* documents = nullptr;  // never null once built
  std::unique_ptr<bridge::CapabilitySet> capabilities;
};

// Builds the program's context; fails only if the compiled-in version text
// is no semantic version.
Result<std::unique_ptr<AppContext>> build_app_context();

}  // namespace talvo
