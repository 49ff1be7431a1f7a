/*
 * Checks how read_request turns a scheme request into an invocation or into an error text.
 * request_with starts from a request that reads without error and applies header changes to it, so
 * a case states just where it departs from the norm. The tests cover the decoded fields, then the
 * choice of payload type by content type, then the error texts, including which one is given when
 * two headers are bad at once.
 */
#include "bridge/request.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace talvo::bridge {
namespace {

// A readable request; each row below changes one thing of it.
struct Change {
  const char* name;
  std::optional<std::string> value;  // nullopt: header removed
};

// Changes are applied in order: headers with exactly that name are erased, then the new value, if
// there is one, goes to the end of the list. The comparison here is case-sensitive, so a change
// named "talvo-callback" adds a second header and leaves "Talvo-Callback" in place.
SchemeRequest request_with(std::initializer_list<Change> changes, std::string body = "{}") {
  SchemeRequest request{"POST", "http://ipc.localhost/plugin%3Aapp%7Cversion", {}, {body.begin(), body.end()}};
  HeaderList headers = {{"Content-Type", "application/json"},
                        {"Talvo-Invoke-Key", "key"},
                        {"Origin", "https://app.talvo-lab.com"},
                        {"Talvo-Callback", "1"},
                        {"Talvo-Error", "2"}};
  for (const auto& change : changes) {
    std::erase_if(headers, [&](const auto& h) { return h.first == change.name; });
    if (change.value) headers.emplace_back(change.name, *change.value);
  }
  request.headers = std::move(headers);
  return request;
}

TEST(ReadRequest, ReadsEveryFieldOfAReadableRequest) {
  // Two changes are needed because of the exact comparison in request_with: the first appends the
  // lower-case header, the second drops the default one. Without the second, both "1" and "+17"
  // would be in the request.
  auto request = request_with({{"talvo-callback", "+17"}, {"Talvo-Callback", std::nullopt}},
                              R"({"a":[1,2]})");
  // %C3%A9 is valid UTF-8 and stays as it is, the lone byte FF becomes U+FFFD (EF BF BD), and the
  // query and fragment do not enter the command.
  request.url = "http://ipc.localhost/caf%C3%A9%FF?x#y";
  const auto invocation = read_request(request);
  ASSERT_TRUE(invocation) << invocation.error();
  EXPECT_EQ(invocation->command, "caf\xC3\xA9\xEF\xBF\xBD");
  EXPECT_EQ(invocation->callback, 17u);  // header names compare ignoring case
  EXPECT_EQ(invocation->error, 2u);
  EXPECT_EQ(invocation->invoke_key, "key");
  ASSERT_TRUE(invocation->page_url);
  EXPECT_EQ(invocation->page_url->scheme(), "https");
  EXPECT_EQ(std::get<Json>(invocation->payload), Json::parse(R"({"a":[1,2]})"));
}

TEST(ReadRequest, PayloadFollowsTheContentType) {
  const auto raw = read_request(request_with({{"Content-Type", std::nullopt}}, "\x01\x02"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(std::get<std::vector<std::uint8_t>>(raw->payload), (std::vector<std::uint8_t>{1, 2}));
  // An unreadable Content-Type counts as raw bytes too.
  EXPECT_TRUE(read_request(request_with({{"Content-Type", "application/json\x01"}}, "not json")));
  // An empty body under application/json reads as an empty object and is no parse error, unlike
  // the cut-off body in the next test.
  const auto empty_json = read_request(request_with({}, ""));
  ASSERT_TRUE(empty_json);
  EXPECT_EQ(std::get<Json>(empty_json->payload), Json::object());
}

// The row with both a bad Content-Type and no Origin fixes the order: the content type is judged
// first. 4294967296 is one above the 32-bit maximum and gets the same text as "abc".
TEST(ReadRequest, TheFirstUnreadableFieldGivesTheReason) {
  const struct {
    SchemeRequest request;
    std::string reason;
  } cases[] = {
      {request_with({{"Content-Type", "json"}}), "unknown content type"},
      {request_with({{"Content-Type", "json"}, {"Origin", std::nullopt}}), "unknown content type"},
      {request_with({{"Talvo-Invoke-Key", std::nullopt}}), "missing Talvo-Invoke-Key header"},
      {request_with({{"Talvo-Invoke-Key", "k\xC3\xA9"}}), "Talvo-Invoke-Key header value must be a string"},
      {request_with({{"Origin", std::nullopt}}), "missing Origin header"},
      {request_with({{"Origin", "https://a\x7F"}}), "Origin header value must be a string"},
      {request_with({{"Origin", "not a url"}}), "Origin header is not a valid URL"},
      {request_with({{"Talvo-Callback", std::nullopt}}), "missing Talvo-Callback header"},
      {request_with({{"Talvo-Callback", "abc"}}), "Talvo-Callback header value must be a numeric string"},
      {request_with({{"Talvo-Callback", "4294967296"}}), "Talvo-Callback header value must be a numeric string"},
      {request_with({{"Talvo-Error", "\x01"}}), "Talvo-Error header value must be a string"},
      {request_with({{"Talvo-Error", "-2"}}), "Talvo-Error header value must be a numeric string"},
      {request_with({{"Content-Type", "text/csv"}}), "content type text/csv is not implemented"},
      {request_with({{"Content-Type", "application/json; charset=utf-8"}}),
       "content type application/json; charset=utf-8 is not implemented"},
  };
  for (const auto& c : cases) {
    const auto invocation = read_request(c.request);
    // Stops the test on an unexpected success, because error() has a meaning only after a failed
    // read.
    ASSERT_FALSE(invocation) << c.reason;
    EXPECT_EQ(invocation.error(), c.reason);
  }
  // A body that does not parse carries the parser's own message.
  const auto broken = read_request(request_with({}, "{\"a\":"));
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("parse error"), std::string::npos) << broken.error();
}

}  // namespace
}  // namespace talvo::bridge
