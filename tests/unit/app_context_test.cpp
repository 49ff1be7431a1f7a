#include "app_context.hpp"

#include <gtest/gtest.h>

namespace talvo {
namespace {

TEST(AppContext, EveryValueOfItsTables) {
  auto built = build_app_context();
  ASSERT_TRUE(built.has_value());
  const AppContext& ctx = **built;
  const Configuration& c = ctx.configuration;
  EXPECT_EQ(c.product_name, "TALVO Desktop");
  EXPECT_EQ(c.version, "0.1.0");
  EXPECT_EQ(c.identifier, "com.talvo-lab.desktop");
  EXPECT_TRUE(c.windows.empty());
  EXPECT_FALSE(c.tray_icon);
  EXPECT_FALSE(c.global_script_library);
  EXPECT_EQ(c.content_security_policy, "default-src 'none'; base-uri 'none'; frame-ancestors 'none'");
  EXPECT_EQ(c.content_security_policy.size(), 59u);
  EXPECT_FALSE(c.development_content_security_policy);
  EXPECT_FALSE(c.freeze_prototype);
  EXPECT_FALSE(c.disable_csp_completion);
  EXPECT_FALSE(c.asset_protocol.enabled);
  EXPECT_TRUE(c.asset_protocol.allowed_paths.empty());
  EXPECT_TRUE(c.extra_response_headers.empty());
  EXPECT_TRUE(c.capabilities.empty());
  EXPECT_FALSE(c.development_url);
  EXPECT_EQ(c.document_folder, "../bootstrap");
  EXPECT_EQ(c.icon_files, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/icon.icns",
                                                     "icons/icon.ico"}));
  EXPECT_EQ(c.webview_install_mode, WebViewInstallMode::download_bootstrapper);
  EXPECT_TRUE(c.webview_install_silent);
  EXPECT_TRUE(c.module_settings.empty());

  EXPECT_EQ(ctx.package.name, "TALVO Desktop");
  EXPECT_EQ(ctx.package.version, (SemanticVersion{0, 1, 0, "", ""}));
  EXPECT_NE(ctx.package.authors.data(), nullptr) << "empty, not absent";
  EXPECT_EQ(ctx.package.authors, "");
  EXPECT_EQ(ctx.package.description, "Lightweight TALVO web client");
  EXPECT_EQ(ctx.package.package_name, "talvo-desktop");

  EXPECT_EQ(ctx.default_window_icon.width, 32u);
  EXPECT_EQ(ctx.default_window_icon.height, 32u);
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);
  EXPECT_EQ(ctx.default_window_icon.rgba.data(), default_window_icon().rgba.data()) << "referenced, not copied";

  ASSERT_NE(ctx.documents, nullptr);
  ASSERT_NE(ctx.capabilities, nullptr);
  EXPECT_FALSE(ctx.capabilities->has_application_rules());
  EXPECT_FALSE(ctx.capabilities->lookup("plugin:app|version", "talvo", "talvo", "https://app.talvo-lab.com"));
  EXPECT_EQ(ctx.script_pattern, ScriptPattern::plain);
  EXPECT_TRUE(ctx.module_script_libraries.empty());
  EXPECT_FALSE(ctx.dock_icon);
}

TEST(SemanticVersion, ParsesOnlyValidVersions) {
  EXPECT_EQ(parse_semantic_version("1.22.333-rc.1+build.5"), (SemanticVersion{1, 22, 333, "rc.1", "build.5"}));
  for (const char* bad : {"", "0.1", "0.1.0.0", "01.1.0", "0.1.0-", "0.1.0+", "a.b.c", "0..1", "0.1.0-rc..1",
                          "-1.0.0", "99999999999999999999.0.0"})
    EXPECT_FALSE(parse_semantic_version(bad)) << bad;
}

}  // namespace
}  // namespace talvo
