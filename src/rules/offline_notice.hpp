// When the service cannot be reached, the window shows the program's own
// notice page instead of the engine's error page. The navigation rule
// refuses the local origin, so the program's one navigation there passes on
// a one-shot pass: armed only by a network failure of a top-level navigation
// to a service address, used up by the very next navigation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/types.hpp"
#include "url/url.hpp"

namespace talvo::rules {

// Why a top-level load failed, as far as the notice page cares.
enum class LoadFailure {
  network,  // the service could not be reached: offline, name, connection
  other,    // certificate errors, cancellations, bad answers, anything else
};

// A failed navigation's web error status as the Windows runtime reports it.
[[nodiscard]] LoadFailure classify_web_error_status(std::uint32_t status);

// A failed load's error as the Linux engine reports it: the GLib error
// domain's name (the quark's text) and the code within that domain.
[[nodiscard]] LoadFailure classify_load_error(std::string_view domain, int code);

// The answer a top-level navigation got, as the Linux engine shows it
// before the page is made from it: its HTTP status and how many header
// lines it carries.
struct TopLevelAnswer {
  unsigned status = 0;
  std::size_t header_lines = 0;
};

// Whether an answer is the service's own page or stands for a network that
// did not reach the service. A proxy that refuses the tunnel (an empty 502
// to CONNECT, say) reaches the page's request as a bare status: the HTTP
// layer keeps the proxy's headers on the tunnel request, so the answer has
// no header line at all, and no load failure follows. Every answer that
// came from the service through the tunnel carries the headers the service
// sent (its error pages too), so it is shown as it is.
[[nodiscard]] LoadFailure classify_top_level_answer(const TopLevelAnswer& answer);

class NoticePass {
 public:
  // `notice_address` is the notice page's address as the web view reports
  // a navigation to it. An address that does not parse makes a pass that
  // never arms.
  explicit NoticePass(std::string_view notice_address);

  // A top-level navigation to `failed_address` failed for `failure`. Arms
  // the pass when the failure is the network's and `rule` accepts the
  // address (a service address); returns whether it did, so the caller then
  // navigates to the notice page.
  bool arm(std::string_view failed_address, LoadFailure failure, const NavigationRule& rule);

  // The navigation check with the pass in front: an armed pass lets exactly
  // the notice address through; any navigation disarms it, and everything
  // else is decided by `navigation_check`.
  [[nodiscard]] bool check(std::string_view address, const NavigationRule& rule,
                           std::span<const NavigationRule> module_hooks);

  // Arms the pass for the program's own decision to show the page (not a
  // failed load's); false when the page's address did not parse.
  bool arm() noexcept {
    armed_ = notice_.has_value();
    return armed_;
  }

  void disarm() noexcept { armed_ = false; }
  [[nodiscard]] bool armed() const noexcept { return armed_; }

 private:
  std::optional<url::Url> notice_;
  bool armed_ = false;
};

}  // namespace talvo::rules
