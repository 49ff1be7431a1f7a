#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include "bridge/names.hpp"
#include "bridge/scripts.hpp"

namespace talvo::bridge {
namespace {

TEST(BridgeScripts, CarryTheRunValuesAndTheSharedNames) {
  const CapabilitySet set = CapabilitySet::empty_set();
  auto key = InvokeKey::generate();
  ASSERT_TRUE(key);
  const std::string key_text(key->text());
  const PageBridge bridge(set, "https://app.talvo-lab.com", std::move(*key), {});
  const auto scripts = bridge.initialization_scripts("main \"w\"", "talvo");
  ASSERT_EQ(scripts.size(), embedded_scripts().size());

  std::string all;
  for (const auto& s : scripts) all += s + "\n";
  EXPECT_EQ(all.find("__TALVO_TEMPLATE_"), std::string::npos);
  // The key is in the transport script, once, and in no other script.
  EXPECT_NE(scripts[1].find('"' + key_text + '"'), std::string::npos);
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(scripts[i].find(key_text), std::string::npos) << i;
    }
  }
  EXPECT_NE(all.find(R"(label: "main \"w\"")"), std::string::npos);
  // The shell flag and the bridge object come first; the drag region last.
  EXPECT_NE(scripts.front().find(names::shell_flag), std::string::npos);
  EXPECT_NE(scripts.back().find(names::drag_region_attribute), std::string::npos);
  for (const auto name : {names::bridge_object, names::event_internals, names::pattern_property,
                          names::serialize_hook, names::invoke_key_member, names::invoke_key_header,
                          names::callback_header, names::error_header, names::response_status_header}) {
    EXPECT_NE(all.find(name), std::string::npos) << name;
  }
}

// Only documents of these origins get the key; a local page left out would
// see every command refused in the page instead of "not found".
TEST(BridgeScripts, HandTheKeyToTheServiceAndTheLocalOriginOnly) {
  const CapabilitySet set = CapabilitySet::empty_set();
  const std::string service = R"("https://service.example:8443")";
  const struct {
    local::SchemeTransport transport;
    std::string origins;
  } cases[] = {
      {{}, "[" + service + R"(,"http://talvo.localhost","https://talvo.localhost"])"},
      {{local::SchemeForm::localhost_host, true}, "[" + service + R"(,"http://talvo.localhost","https://talvo.localhost"])"},
      {{local::SchemeForm::own_scheme, false}, "[" + service + R"(,"talvo://localhost"])"},
  };
  for (const auto& c : cases) {
    auto key = InvokeKey::generate();
    ASSERT_TRUE(key);
    const PageBridge bridge(set, "https://service.example:8443", std::move(*key), {}, c.transport);
    const auto scripts = bridge.initialization_scripts("talvo", "talvo");
    EXPECT_NE(scripts[1].find("const keyOrigins = " + c.origins + ";"), std::string::npos) << c.origins;
  }
}

}  // namespace
}  // namespace talvo::bridge
