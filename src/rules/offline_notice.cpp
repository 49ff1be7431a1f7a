#include "rules/offline_notice.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "rules/navigation_rules.hpp"

namespace talvo::rules {
namespace {

// COREWEBVIEW2_WEB_ERROR_STATUS values that mean the service was never
// reached. SERVER_UNREACHABLE, TIMEOUT, CONNECTION_ABORTED,
// CONNECTION_RESET, DISCONNECTED (also a network change), CANNOT_CONNECT
// (refused) and HOST_NAME_NOT_RESOLVED. The certificate statuses (1-5), an
// invalid server response, cancellations, redirects and authentication keep
// the engine's own page.
constexpr std::array<std::uint32_t, 7> network_web_error_statuses = {6, 7, 9, 10, 11, 12, 13};

struct DomainCode {
  std::string_view domain;
  int code;
};

// The GLib error domains and codes the Linux engine passes on from its
// resolver and sockets when the network fails.
constexpr std::array network_load_errors = {
    DomainCode{"g-resolver-error-quark", 0},  // G_RESOLVER_ERROR_NOT_FOUND
    DomainCode{"g-resolver-error-quark", 1},  // G_RESOLVER_ERROR_TEMPORARY_FAILURE
    DomainCode{"g-io-error-quark", 24},       // G_IO_ERROR_TIMED_OUT
    DomainCode{"g-io-error-quark", 28},       // G_IO_ERROR_HOST_NOT_FOUND
    // G_IO_ERROR_PARTIAL_INPUT: the HTTP layer's "connection terminated
    // unexpectedly", a connection dropped before any answer.
    DomainCode{"g-io-error-quark", 34},
    DomainCode{"g-io-error-quark", 37},  // G_IO_ERROR_HOST_UNREACHABLE
    DomainCode{"g-io-error-quark", 38},  // G_IO_ERROR_NETWORK_UNREACHABLE
    DomainCode{"g-io-error-quark", 39},  // G_IO_ERROR_CONNECTION_REFUSED
    DomainCode{"g-io-error-quark", 44},  // G_IO_ERROR_CONNECTION_CLOSED (broken pipe, reset)
    DomainCode{"g-io-error-quark", 45},  // G_IO_ERROR_NOT_CONNECTED
};

}  // namespace

LoadFailure classify_web_error_status(std::uint32_t status) {
  return std::ranges::find(network_web_error_statuses, status) != network_web_error_statuses.end()
             ? LoadFailure::network
             : LoadFailure::other;
}

LoadFailure classify_load_error(std::string_view domain, int code) {
  const bool network = std::ranges::any_of(
      network_load_errors, [&](const DomainCode& e) { return e.domain == domain && e.code == code; });
  return network ? LoadFailure::network : LoadFailure::other;
}

LoadFailure classify_top_level_answer(const TopLevelAnswer& answer) {
  const bool error_status = answer.status >= 400;
  return error_status && answer.header_lines == 0 ? LoadFailure::network : LoadFailure::other;
}

NoticePass::NoticePass(std::string_view notice_address) {
  if (auto parsed = url::parse(notice_address)) notice_ = std::move(*parsed);
}

bool NoticePass::arm(std::string_view failed_address, LoadFailure failure, const NavigationRule& rule) {
  if (!notice_ || failure != LoadFailure::network || !rule) return false;
  const auto failed = url::parse(failed_address);
  if (!failed || !rule(*failed)) return false;
  armed_ = true;
  return true;
}

bool NoticePass::check(std::string_view address, const NavigationRule& rule,
                       std::span<const NavigationRule> module_hooks) {
  const bool was_armed = std::exchange(armed_, false);
  if (was_armed) {
    // Compared as whole parsed addresses, never as a text prefix.
    const auto parsed = url::parse(address);
    if (parsed && *parsed == *notice_) return true;
  }
  return navigation_check(address, rule, module_hooks);
}

}  // namespace talvo::rules
