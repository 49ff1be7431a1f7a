// The message reader and the message channel's answers, on arbitrary texts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "local/bridge.hpp"
#include "local/bridge_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvo;
  static const auto capabilities = bridge::CapabilitySet::empty_set();
  static const bridge::PageBridge page_bridge(capabilities, *bridge::InvokeKey::generate(), {});

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)bridge::read_message(text, text);
  (void)page_bridge.handle_message(text, "http://talvo.localhost/", "talvo", "talvo");
  return 0;
}
