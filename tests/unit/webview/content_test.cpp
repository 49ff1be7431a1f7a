#include "webview/content.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "url/url.hpp"

namespace talvo::webview {
namespace {

// The notice's sentence, element and all, as bootstrap/index.html (the page
// that owns it) has it.
std::string notice_paragraph() {
  std::ifstream in(std::filesystem::path(TALVO_SOURCE_DIR) / "bootstrap" / "index.html");
  std::string page;
  for (std::string line; std::getline(in, line);) page += line + '\n';
  const auto start = page.find("<p>");
  const auto end = page.find("</p>", start);
  if (start == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "bootstrap/index.html is missing or has no <p> element";
    return "<p>";
  }
  return page.substr(start, end + 4 - start);
}

TEST(WebViewContent, EveryWebViewGetsTheLocalSchemeAndThePageBridge) {
  const auto capabilities = bridge::CapabilitySet::empty_set();
  auto key = bridge::InvokeKey::generate();
  ASSERT_TRUE(key);
  WebViewContent content(local::embedded_documents(), "default-src 'self'", capabilities, "https://app.talvo-lab.com",
                         *key, [](std::string_view label) { return label == "talvo"; });
  webview::WebViewOptions options;
  options.label = "talvo";
  options.start_address = *url::parse("https://app.talvo-lab.com/");
  content.add_to(options, "talvo");

  ASSERT_EQ(options.custom_schemes.size(), 2u);
  ASSERT_TRUE(options.custom_schemes.contains("talvo") && options.custom_schemes.contains("ipc"));
  EXPECT_TRUE(options.web_message_handler);
  ASSERT_FALSE(options.initialization_scripts.empty());
  // The scripts carry this run's invoke key.
  bool key_placed = false;
  for (const auto& script : options.initialization_scripts) {
    key_placed = key_placed || script.find(std::string(key->text())) != std::string::npos;
  }
  EXPECT_TRUE(key_placed);

  // The local scheme answers from the pool, with the notice page for the
  // address the web view shows offline.
  ASSERT_TRUE(options.offline_notice);
  EXPECT_EQ(*options.offline_notice, "http://talvo.localhost/");
  std::promise<SchemeResponse> answered;
  SchemeRequest request{"GET", *options.offline_notice, {}, {}};
  options.custom_schemes.at("talvo")(request, [&answered](SchemeResponse r) { answered.set_value(std::move(r)); });
  auto future = answered.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const SchemeResponse response = future.get();
  EXPECT_EQ(response.status, 200);
  const std::string body(response.body.begin(), response.body.end());
  EXPECT_NE(body.find(notice_paragraph()), std::string::npos) << body;
}

TEST(WebViewContent, OwnSchemeWebViewsAreAnsweredAtTheirOwnOrigin) {
  const auto capabilities = bridge::CapabilitySet::empty_set();
  auto key = bridge::InvokeKey::generate();
  ASSERT_TRUE(key);
  WebViewContent content(
      local::embedded_documents(), "default-src 'self'", capabilities, "https://app.talvo-lab.com", *key,
      [](std::string_view) { return true; }, local::SchemeForm::own_scheme);
  webview::WebViewOptions options;
  options.start_address = *url::parse("https://app.talvo-lab.com/");
  content.add_to(options, "talvo");

  const auto answer = [&options](const std::string& address) {
    std::promise<SchemeResponse> answered;
    options.custom_schemes.at("talvo")({"GET", address, {}, {}},
                                       [&answered](SchemeResponse r) { answered.set_value(std::move(r)); });
    auto future = answered.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return future.get();
  };
  EXPECT_EQ(options.offline_notice, "talvo://localhost/");  // the notice page's address offline
  const SchemeResponse page = answer("talvo://localhost/");
  EXPECT_EQ(page.status, 200);
  ASSERT_FALSE(page.headers.empty());
  EXPECT_EQ(page.headers.front(), (std::pair<std::string, std::string>{"Access-Control-Allow-Origin",
                                                                       "https://app.talvo-lab.com"}));
}

}  // namespace
}  // namespace talvo::webview
