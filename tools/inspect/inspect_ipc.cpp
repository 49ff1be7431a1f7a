// talvo-inspect ipc: the ipc scheme's answer for the main window to one
// request, or nothing when the invocation is dropped.
#include <cstdio>
#include <string>
#include <string_view>

#include "bridge/bridge.hpp"
#include "bridge/names.hpp"
#include "subcommand.hpp"
#include "talvo/identity.hpp"

namespace talvo::inspect {
namespace {

// Serves both as the one label the bridge's window check accepts and as the label the request is
// sent under.
constexpr std::string_view main_label = "talvo";

// A status not listed gives an empty phrase, so the status line then ends after the number and a
// space.
std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "";
  }
}

// A string_view need not end in a null character, so its length is passed as the precision.
// Returns 2 for the caller to hand on as the exit code.
int usage_error(std::string_view what) {
  std::fprintf(stderr, "talvo-inspect ipc: %.*s\n", static_cast<int>(what.size()), what.data());
  return 2;
}

int run(std::span<const std::string_view> args) {
  if (args.size() < 2) return usage_error("expected METHOD URL");
  const auto capabilities = bridge::CapabilitySet::empty_set();
  auto key = bridge::InvokeKey::generate();
  if (!key) return usage_error(key.error().message());
  const bridge::PageBridge page_bridge(capabilities, "https://" + std::string(identity::service_host), std::move(*key),
                                       [](std::string_view label) { return label == main_label; });

  SchemeRequest request{std::string(args[0]), std::string(args[1]), {}, {}};
  // Each option sets one header; the header names stay the bridge's own.
  const std::pair<std::string_view, std::string_view> header_options[] = {
      {"--origin", "Origin"},
      {"--content-type", "Content-Type"},
      {"--callback", bridge::names::callback_header},
      {"--error", bridge::names::error_header},
      {"--key", bridge::names::invoke_key_header},
      {"--channel", bridge::names::channel_id_header},
  };
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--run-key") {
      request.headers.emplace_back(bridge::names::invoke_key_header, page_bridge.run_key().text());
      continue;
    }
    if (i + 1 >= args.size()) return usage_error(std::string(option) + " needs a value");
    const std::string_view value = args[++i];
    bool known = false;
    for (const auto& [flag, header] : header_options) {
      if (option == flag) {
        request.headers.emplace_back(header, value);
        known = true;
      }
    }
    if (known) continue;
    if (option == "-H") {
      const auto colon = value.find(':');
      if (colon == std::string_view::npos) return usage_error("-H needs 'Name: value'");
      auto header_value = value.substr(colon + 1);
      while (!header_value.empty() && header_value.front() == ' ') header_value.remove_prefix(1);
      request.headers.emplace_back(value.substr(0, colon), header_value);
    } else if (option == "--body") {
      request.body.assign(value.begin(), value.end());
    } else {
      return usage_error("unknown option " + std::string(option));
    }
  }

  const auto response = page_bridge.handle_ipc(request, main_label, main_label);
  if (!response) return 0;
  const auto phrase = reason_phrase(response->status);
  std::printf("HTTP/1.1 %u %.*s\n", static_cast<unsigned>(response->status), static_cast<int>(phrase.size()),
              phrase.data());
  for (const auto& [name, value] : response->headers) std::printf("%s: %s\n", name.c_str(), value.c_str());
  std::fputs("\n", stdout);
  // An empty body has no data pointer to hand to fwrite.
  if (!response->body.empty()) {
    std::fwrite(response->body.data(), 1, response->body.size(), stdout);
    std::fputs("\n", stdout);
  }
  return 0;
}

}  // namespace

TALVO_INSPECT_SUBCOMMAND(ipc, "ipc",
                         "METHOD URL [--origin O] [--content-type T] [--callback N] [--error N] "
                         "[--key TEXT | --run-key] [--channel N] [-H 'Name: value']... [--body TEXT]",
                         run);

}  // namespace talvo::inspect
