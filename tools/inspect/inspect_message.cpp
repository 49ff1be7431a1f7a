// talvo-inspect message: the script the main window's web view would be
// asked to evaluate for one message text read on standard input, or nothing
// when the message is dropped.
#include <cstdio>
#include <string>
#include <string_view>

#include "bridge/answers.hpp"
#include "bridge/bridge.hpp"
#include "bridge/names.hpp"
#include "subcommand.hpp"
#include "talvo/identity.hpp"

namespace talvo::inspect {
namespace {

constexpr std::string_view main_label = "talvo";

int run(std::span<const std::string_view> args) {
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--run-key")) {
    std::fputs("talvo-inspect message: expected SOURCE_URL [--run-key]\n", stderr);
    return 2;
  }
  const auto capabilities = bridge::CapabilitySet::empty_set();
  auto key = bridge::InvokeKey::generate();
  if (!key) {
    std::fprintf(stderr, "talvo-inspect message: %s\n", key.error().message().c_str());
    return 1;
  }
  const bridge::PageBridge page_bridge(capabilities, "https://" + std::string(identity::service_host), std::move(*key),
                                       {});

  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) text.append(chunk, n);
  if (args.size() == 2) {
    // Put the run's key into the message as its last member, which wins
    // over any earlier one of that name. The text is spliced, not parsed and
    // written again: writing a JSON value recurses once per nesting level,
    // and a payload may be nested deeper than any stack. A text that is no
    // JSON object is left for the bridge to refuse.
    const auto message = bridge::Json::parse(text, nullptr, false);
    if (message.is_object()) {
      const auto close = text.find_last_of('}');
      const std::string member = bridge::json_text(bridge::Json(std::string(bridge::names::invoke_key_member))) +
                                 ":" + bridge::json_text(bridge::Json(std::string(page_bridge.run_key().text())));
      text.insert(close, (message.empty() ? "" : ",") + member);
    }
  }
  if (const auto script = page_bridge.handle_message(text, args[0], main_label, main_label)) {
    std::printf("%s\n", script->c_str());
  }
  return 0;
}

}  // namespace

TALVO_INSPECT_SUBCOMMAND(message, "message", "SOURCE_URL [--run-key]  (message text on standard input)", run);

}  // namespace talvo::inspect
