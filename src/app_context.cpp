#include "app_context.hpp"

#include "local/csp.hpp"
#include "talvo/identity.hpp"

namespace talvo {
namespace {

constexpr std::string_view authors = "";

}  // namespace

Result<std::unique_ptr<shell::AppContext>> build_app_context() {
  auto ctx = std::make_unique<shell::AppContext>();

  // 1. Configuration: owned copies of the compiled-in texts.
  shell::Configuration& c = ctx->configuration;
  c.product_name = std::string(identity::product_name);
  c.version = std::string(identity::version);
  c.identifier = std::string(identity::identifier);
  c.service_host = std::string(identity::service_host);
  c.content_security_policy = std::string(local::default_policy);

  // 2. Package information.
  const std::optional<shell::SemanticVersion> version = shell::parse_semantic_version(identity::version);
  if (!version) return std::unexpected(Error(ErrorKind::runtime, "invalid package version " + c.version));
  ctx->package = {c.product_name, *version, authors, identity::description, identity::package_name};

  // 3. The default window icon, referenced in place.
  ctx->default_window_icon = window::default_window_icon();

  // 4. No access-control manifests, no resolved rules, no application rules.
  ctx->capabilities = std::make_unique<bridge::CapabilitySet>(bridge::CapabilitySet::Rules{},
                                                              bridge::CapabilitySet::Rules{}, false);

  // 5. The embedded document table, behind its interface.
  ctx->documents = &local::embedded_documents();
  return ctx;
}

}  // namespace talvo
