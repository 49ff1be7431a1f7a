// The ipc scheme's request reader and the whole answer path, on requests
// made from arbitrary bytes: a first line with the method and URL, header
// lines "Name: value", an empty line, then the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/bridge.hpp"
#include "bridge/request.hpp"

namespace {

std::string_view next_line(std::string_view& rest) {
  const auto end = rest.find('\n');
  const auto line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace talvo;
  static const auto capabilities = bridge::CapabilitySet::empty_set();
  static const bridge::PageBridge page_bridge(capabilities, "https://app.talvo-lab.com", *bridge::InvokeKey::generate(),
                                              [](std::string_view label) { return label == "talvo"; });

  std::string_view rest(reinterpret_cast<const char*>(data), size);
  SchemeRequest request;
  const auto first = next_line(rest);
  const auto space = first.find(' ');
  request.method = std::string(first.substr(0, space));
  request.url = space == std::string_view::npos ? std::string() : std::string(first.substr(space + 1));
  for (auto line = next_line(rest); !line.empty(); line = next_line(rest)) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 1));
  }
  request.body.assign(rest.begin(), rest.end());

  (void)bridge::read_request(request);
  request.method = "POST";
  (void)page_bridge.handle_ipc(request, "talvo", "talvo");
  return 0;
}
