// The message reader and the message channel's answers, on arbitrary texts,
// and on texts that carry the run's key first: whatever follows the key, the
// answer must not quote it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/bridge.hpp"
#include "bridge/message.hpp"
#include "bridge/names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvo;
  static const auto capabilities = bridge::CapabilitySet::empty_set();
  static const bridge::PageBridge page_bridge(capabilities, "https://app.talvo-lab.com", *bridge::InvokeKey::generate(),
                                              {});
  static const std::string key(page_bridge.run_key().text());
  static const std::string key_first = "{\"" + std::string(bridge::names::invoke_key_member) + "\":\"" + key;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)bridge::read_message(text, text);
  (void)page_bridge.handle_message(text, "http://talvo.localhost/", "talvo", "talvo");

  const auto script = page_bridge.handle_message(key_first + std::string(text), "http://talvo.localhost/", "talvo",
                                                 "talvo");
  if (script && script->find(key) != std::string::npos) std::abort();
  return 0;
}
