// The access decision for a page invocation, and the dispatch of what passes
// it. Both ways in (the ipc scheme and the message channel) end here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/invocation.hpp"
#include "bridge/capabilities.hpp"
#include "bridge/invoke_key.hpp"
#include "local/scheme_transport.hpp"

namespace talvo::bridge {

// Whether the page belongs to the local origin under `transport`, whatever
// the port and path (http://talvo.localhost: scheme http or https).
bool is_local_page(const std::optional<url::Url>& page, local::SchemeTransport transport = {});

// The origins of the documents that may hold the invoke key: those whose
// invocations the access rules could ever allow (`service_origin`, the
// hosted client's, and the local origin). Every other document's invocation
// is refused whatever it carries, so it gets no key to carry.
std::vector<std::string> key_origins(std::string_view service_origin, local::SchemeTransport transport);

struct AccessContext {
  const CapabilitySet& capabilities;
  const InvokeKey& run_key;
  std::string_view window_label;
  std::string_view webview_label;
  local::SchemeTransport transport{};
};

// The answer for the page, or nothing when the invocation carries another
// key than the run's and must be dropped without any answer.
std::optional<Answer> decide_and_dispatch(const Invocation& invocation, const AccessContext& context);

}  // namespace talvo::bridge
