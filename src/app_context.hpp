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
#include <vector>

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

enum class WebViewInstallMode { download_bootstrapper, embed_bootstrapper, offline_installer, fixed_runtime, skip };

struct AssetProtocol {
  bool enabled = false;
  std::vector<std::string> allowed_paths;
};

struct Configuration {
  // identity
  std::string product_name;
  std::string version;
  std::string identifier;
  // application
  std::vector<std::string> windows;      // windows the configuration creates: none
  std::optional<std::string> tray_icon;  // none
  bool global_script_library = false;
  // security
  std::string content_security_policy;
  std::optional<std::string> development_content_security_policy;
  bool freeze_prototype = false;
  bool disable_csp_completion = false;  // automatic completion stays enabled
  AssetProtocol asset_protocol;
  std::map<std::string, std::string> extra_response_headers;
  std::vector<std::string> capabilities;
  // build and packaging
  std::optional<std::string> development_url;
  std::string document_folder;
  std::vector<std::string> icon_files;
  WebViewInstallMode webview_install_mode = WebViewInstallMode::download_bootstrapper;
  bool webview_install_silent = true;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> module_settings;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

enum class ScriptPattern { plain, isolation };

struct AppContext {
  Configuration configuration;
  PackageInfo package;
  IconImage default_window_icon;
  const local::DocumentTable* documents = nullptr;  // never null once built
  std::unique_ptr<bridge::CapabilitySet> capabilities;
  ScriptPattern script_pattern = ScriptPattern::plain;
  std::vector<std::string> module_script_libraries;  // none
  std::optional<IconImage> dock_icon;                 // none
};

// Builds the program's context; fails only if the compiled-in version text
// is no semantic version.
Result<std::unique_ptr<AppContext>> build_app_context();

}  // namespace talvo
