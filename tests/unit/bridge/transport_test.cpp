/*
 * Checks that PageBridge follows the scheme form it is given, both in deciding which page is local
 * and in the address its scripts use for the ipc scheme. A bridge built without a transport
 * argument serves as the localhost-host counterpart.
 */
#include <gtest/gtest.h>

#include "bridge/bridge.hpp"
#include "bridge/access.hpp"

namespace talvo::bridge {
namespace {

constexpr local::SchemeTransport own{local::SchemeForm::own_scheme, false};

// The same message and key are sent from three pages, so only the source address can change the
// answer.
TEST(BridgeTransport, TheLocalPageFollowsTheWebViewsSchemeForm) {
  const CapabilitySet set = CapabilitySet::empty_set();
  auto key = InvokeKey::generate();
  ASSERT_TRUE(key);
  // Copied out before the key is moved into the bridge, since the message below needs its text.
  const std::string key_text(key->text());
  const PageBridge bridge(
      set, "https://app.talvo-lab.com", std::move(*key), [](std::string_view) { return true; }, own);
  const std::string message = R"({"cmd":"greet","callback":1,"error":2,"payload":{},"options":{},)"
                              R"("__TALVO_INVOKE_KEY__":")" + key_text + R"("})";
  // An application command from the local page finds no command; from any
  // other page it is refused by the access rules. Under the own-scheme form
  // the old localhost host is just another page.
  const struct {
    const char* source;
    const char* answer;
  } cases[] = {
      {"talvo://localhost/index.html", "Command greet not found"},
      {"http://talvo.localhost/index.html", "Command greet not allowed by ACL"},
      {"https://app.talvo-lab.com/", "Command greet not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const auto script = bridge.handle_message(message, c.source, "talvo", "talvo");
    ASSERT_TRUE(script) << c.source;
    EXPECT_NE(script->find(c.answer), std::string::npos) << c.source << ": " << *script;
  }
  const std::optional<url::Url> local = *url::parse("talvo://localhost/");
  EXPECT_TRUE(is_local_page(local, own));
  EXPECT_FALSE(is_local_page(local));
}

TEST(BridgeTransport, TheScriptsReachTheIpcSchemeAtTheTransportsAddress) {
  const CapabilitySet set = CapabilitySet::empty_set();
  auto key = InvokeKey::generate();
  ASSERT_TRUE(key);
  // The key is copied, not moved, because both bridges are built from it.
  const PageBridge windows(set, "https://app.talvo-lab.com", *key, {});
  const PageBridge linux_form(set, "https://app.talvo-lab.com", *key, {}, own);
  std::string windows_all;
  std::string linux_all;
  for (const auto& s : windows.initialization_scripts("talvo", "talvo")) windows_all += s;
  for (const auto& s : linux_form.initialization_scripts("talvo", "talvo")) linux_all += s;
  EXPECT_NE(windows_all.find(R"(return "http://" + scheme + ".localhost" + '/')"), std::string::npos);
  EXPECT_NE(linux_all.find(R"(return "" + scheme + "://localhost" + '/')"), std::string::npos);
  EXPECT_EQ(linux_all.find("__TALVO_TEMPLATE_"), std::string::npos);
}

}  // namespace
}  // namespace talvo::bridge
