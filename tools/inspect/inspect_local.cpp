// talvo-inspect local: the local scheme's answer for the main window to one
// request URL.
#include <cstdio>
#include <string>
#include <string_view>

#include "local/csp.hpp"
#include "local/document_table.hpp"
#include "local/local_scheme.hpp"
#include "local/task_pool.hpp"
#include "subcommand.hpp"
#include "talvo/identity.hpp"

namespace talvo::inspect {
namespace {

std::string_view reason_phrase(std::uint16_t status) { return status == 200 ? "OK" : "Internal Server Error"; }

int run(std::span<const std::string_view> args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("talvo-inspect local: expected URL [METHOD]\n", stderr);
    return 2;
  }
  local::TaskPool pool(1);
  // The main window's web view origin: its first address is the start
  // address, https:// and the service host.
  const local::LocalScheme scheme(local::embedded_documents(), std::string(local::default_policy),
                                  "https://" + std::string(identity::service_host), pool);
  const SchemeRequest request{args.size() > 1 ? std::string(args[1]) : "GET", std::string(args[0]), {}, {}};
  const auto response = scheme.answer(request);
  const auto phrase = reason_phrase(response.status);
  std::printf("HTTP/1.1 %u %.*s\n", static_cast<unsigned>(response.status), static_cast<int>(phrase.size()),
              phrase.data());
  for (const auto& [name, value] : response.headers) std::printf("%s: %s\n", name.c_str(), value.c_str());
  std::fputs("\n", stdout);
  // The body exactly as sent, with no line break added.
  std::fwrite(response.body.data(), 1, response.body.size(), stdout);
  return 0;
}

}  // namespace

TALVO_INSPECT_SUBCOMMAND(local, "local", "URL [METHOD]", run);

}  // namespace talvo::inspect
