/*
 * Builds the application context once with build_app_context and compares its configuration,
 * package data, window icon and capabilities with fixed expected values. A change to one of those
 * values has to be repeated here. The service host is compared with the shared identity constant
 * instead of a second literal.
 */
#include "app_context.hpp"

#include <gtest/gtest.h>

#include "talvo/identity.hpp"

namespace talvo {
namespace {

TEST(AppContext, EveryValueOfItsTables) {
  auto built = build_app_context();
  ASSERT_TRUE(built.has_value());
  // The first dereference opens the result and the second follows the handle held in it; ctx only
  // refers into built, so built has to stay alive.
  const shell::AppContext& ctx = **built;
  const shell::Configuration& c = ctx.configuration;
  EXPECT_EQ(c.product_name, "TALVO Desktop");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "com.talvo-lab.desktop");
  EXPECT_EQ(c.service_host, identity::service_host);
  EXPECT_EQ(c.content_security_policy, "default-src 'none'; base-uri 'none'; frame-ancestors 'none'");
  EXPECT_EQ(c.content_security_policy.size(), 59u);
  EXPECT_TRUE(c.module_settings.empty());

  EXPECT_EQ(ctx.package.name, "TALVO Desktop");
  EXPECT_EQ(ctx.package.version, (shell::SemanticVersion{0, 1, 0, "", ""}));
  EXPECT_NE(ctx.package.authors.data(), nullptr) << "empty, not absent";
  EXPECT_EQ(ctx.package.authors, "");
  EXPECT_EQ(ctx.package.description, "Lightweight TALVO web client");
  EXPECT_EQ(ctx.package.package_name, "talvo-desktop");

  EXPECT_EQ(ctx.default_window_icon.width, 32u);
  EXPECT_EQ(ctx.default_window_icon.height, 32u);
  // Four bytes per pixel: 32 * 32 * 4 = 4096.
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);
  EXPECT_EQ(ctx.default_window_icon.rgba.data(), window::default_window_icon().rgba.data()) << "referenced, not copied";

  ASSERT_NE(ctx.documents, nullptr);
  ASSERT_NE(ctx.capabilities, nullptr);
  EXPECT_FALSE(ctx.capabilities->has_application_rules());
  EXPECT_FALSE(ctx.capabilities->lookup("plugin:app|version", "talvo", "talvo", "https://app.talvo-lab.com"));
}

}  // namespace
}  // namespace talvo
