// Stands between the browser engine and the page bridge in the engine test:
// reads one JSON request per line on standard input and writes one JSON
// answer per line on standard output.
//   {"kind":"scripts"}                                 -> {"scripts":[...]}
//   {"kind":"ipc","method","url","headers":[[n,v]],"body":[bytes]}
//                                     -> {"status","headers","body"} | {"dropped":true}
//   {"kind":"message","text","source"}                 -> {"script"} | {"dropped":true}
// The labels are the main window's, and the web view "talvo" exists.
#include <cstdio>
#include <iostream>
#include <string>

#include "bridge/answers.hpp"
#include "bridge/bridge.hpp"
#include "talvo/identity.hpp"

namespace {

using talvo::bridge::Json;

Json answer(const talvo::bridge::PageBridge& bridge, const Json& request) {
  const std::string kind = request.value("kind", "");
  if (kind == "scripts") return Json{{"scripts", bridge.initialization_scripts("talvo", "talvo")}};
  if (kind == "ipc") {
    talvo::SchemeRequest scheme{request.value("method", ""), request.value("url", ""), {}, {}};
    for (const auto& header : request.value("headers", Json::array())) {
      scheme.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
    }
    scheme.body = request.value("body", std::vector<std::uint8_t>{});
    const auto response = bridge.handle_ipc(scheme, "talvo", "talvo");
    if (!response) return Json{{"dropped", true}};
    Json headers = Json::array();
    for (const auto& [name, value] : response->headers) headers.push_back({name, value});
    return Json{{"status", response->status}, {"headers", headers}, {"body", response->body}};
  }
  if (kind == "message") {
    const auto script =
        bridge.handle_message(request.value("text", ""), request.value("source", ""), "talvo", "talvo");
    if (!script) return Json{{"dropped", true}};
    return Json{{"script", *script}};
  }
  return Json{{"error", "unknown kind"}};
}

}  // namespace

int main() {
  const auto capabilities = talvo::bridge::CapabilitySet::empty_set();
  auto key = talvo::bridge::InvokeKey::generate();
  if (!key) {
    std::fprintf(stderr, "engine adapter: %s\n", key.error().message().c_str());
    return 1;
  }
  const talvo::bridge::PageBridge bridge(capabilities, "https://" + std::string(talvo::identity::service_host),
                                         std::move(*key), [](std::string_view label) { return label == "talvo"; });
  for (std::string line; std::getline(std::cin, line);) {
    Json reply;
    try {
      reply = answer(bridge, Json::parse(line));
    } catch (const Json::exception& e) {
      reply = Json{{"error", e.what()}};
    }
    std::cout << talvo::bridge::json_text(reply) << std::endl;
  }
  return 0;
}
