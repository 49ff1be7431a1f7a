// The application context: the read-only record that tells the framework who
// the application is and how it behaves. The program builds it once, on the
// context creation thread; it is only read afterwards, so readers need no lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/capabilities.hpp"
#include "local/document_table.hpp"
#include "window/default_icon/default_icon.hpp"

namespace talvo::shell {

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
  // the hosted client's host name (ASCII, as the URL parser writes it): the
  // start address, the navigation rule and the bridge's key origin derive
  // from it
  std::string service_host;
  // the policy of the local documents
  std::string content_security_policy;
  // each module's settings by module name: empty
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> module_settings;
};

// "https://" + the service host: the hosted client's origin.
[[nodiscard]] std::string service_origin(const Configuration& configuration);
// The service origin + "/": where the main window starts.
[[nodiscard]] std::string start_address(const Configuration& configuration);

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
  window::IconImage default_window_icon;
  const local::DocumentTable* documents = nullptr;  // never null once built
  std::unique_ptr<bridge::CapabilitySet> capabilities;
};

}  // namespace talvo::shell
