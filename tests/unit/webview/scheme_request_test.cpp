/*
 * Checks the two answers a scheme request can need before or instead of a handler's own: which
 * registered scheme an address belongs to, and the 400 response that stands for each fault.
 */
#include "webview/scheme_request.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace talvo::webview {
namespace {

TEST(BadRequest, EveryFaultIsA400WithoutBodyNamingTheFault) {
  const std::vector<std::pair<RequestFault, std::string>> cases{
      {RequestFault::unreadable, "the request could not be read"},
      {RequestFault::unknown_scheme, "no scheme of this program answers the address"},
      {RequestFault::no_deferral, "no deferral for the request"},
      {RequestFault::response_failed, "response body larger than 4 GiB"},
      {RequestFault::response_not_set, "the response could not be set"},
  };
  for (const auto& [fault, description] : cases) {
    // The same detail text is passed for each fault, but only response_failed is expected to show
    // it; the others keep their fixed descriptions.
    const BadRequest answer = bad_request(fault, "response body larger than 4 GiB");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.reason, "Bad Request");
    EXPECT_EQ(answer.description, description);
  }
}

TEST(ChooseScheme, TheSchemeOfTheAddressOrUnknown) {
  // The handlers are left empty because the tests look only at the scheme names, the keys of this
  // map.
  const std::map<std::string, SchemeHandler> schemes{{"talvo", {}}, {"ipc", {}}};
  const std::vector<std::tuple<std::string, bool, std::expected<std::string, RequestFault>>> cases{
      {"http://talvo.localhost/index.html", false, "talvo"},
      {"https://ipc.localhost/invoke", true, "ipc"},
      {"https://talvo.localhost/", false, std::unexpected(RequestFault::unknown_scheme)},  // other transport
      {"http://other.localhost/", false, std::unexpected(RequestFault::unknown_scheme)},
      {"", false, std::unexpected(RequestFault::unknown_scheme)},
  };
  for (const auto& [address, https, scheme] : cases)
    EXPECT_EQ(choose_scheme(address, schemes, https), scheme) << address;
}

}  // namespace
}  // namespace talvo::webview
