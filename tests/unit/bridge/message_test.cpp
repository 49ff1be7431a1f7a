/*
 * Checks how read_message turns the JSON text of a page message and the page's URL into a message,
 * or into a reason for refusing it. One test reads a full and a minimal message, the other goes
 * through malformed ones.
 */
#include "bridge/message.hpp"

#include <gtest/gtest.h>

namespace talvo::bridge {
namespace {

TEST(ReadMessage, ReadsMembersAndOptionalOptions) {
  const auto full = read_message(
      R"({"cmd":"greet","callback":1,"error":4294967295,"payload":[1],"__TALVO_INVOKE_KEY__":"k",)"
      R"("options":{"headers":{"Talvo-Channel-Id":"7"},"customProtocolIpcBlocked":true}})",
      "http://talvo.localhost/index.html");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(full->command, "greet");
  EXPECT_EQ(full->callback, 1u);
  // 4294967295 is the largest 32-bit value and still a valid callback id; the refusals below
  // include the next number up.
  EXPECT_EQ(full->error, 4294967295u);
  EXPECT_EQ(std::get<Json>(full->payload), Json::array({1}));
  EXPECT_EQ(HeaderList(full->headers.begin(), full->headers.end()), (HeaderList{{"Talvo-Channel-Id", "7"}}));
  EXPECT_EQ(full->invoke_key, "k");
  EXPECT_TRUE(full->page_url);

  // The options member may be absent, which leaves the headers empty. An empty key is read like
  // any other, so judging the key is not part of reading.
  const auto bare = read_message(R"({"cmd":"x","callback":1,"error":2,"payload":null,"__TALVO_INVOKE_KEY__":""})",
                                 "about:blank");
  ASSERT_TRUE(bare) << bare.error();
  EXPECT_TRUE(bare->headers.empty());
}

TEST(ReadMessage, UnreadableMessagesGiveAReason) {
  // From the third case on, each text is a valid message with one member removed or spoiled, so
  // the reason can come only from that member.
  const struct {
    const char* text;
    const char* reason;  // a part of the reason
  } cases[] = {
      {"", "parse error"},
      {"[1]", "must be a JSON object"},
      {R"({"callback":1,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k"})", "missing member cmd"},
      {R"({"cmd":1,"callback":1,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k"})", "cmd must be a string"},
      {R"({"cmd":"c","callback":-1,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k"})", "callback must be"},
      {R"({"cmd":"c","callback":1,"error":4294967296,"payload":0,"__TALVO_INVOKE_KEY__":"k"})", "error must be"},
      {R"({"cmd":"c","callback":1.5,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k"})", "callback must be"},
      {R"({"cmd":"c","callback":1,"error":2,"__TALVO_INVOKE_KEY__":"k"})", "missing member payload"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0})", "missing member __TALVO_INVOKE_KEY__"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k","options":[]})",
       "options must be an object"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":0,"__TALVO_INVOKE_KEY__":"k","options":{"headers":{"a":1}}})",
       "options.headers"},
  };
  for (const auto& c : cases) {
    const auto message = read_message(c.text, "https://app.talvo-lab.com/");
    ASSERT_FALSE(message) << c.text;
    // Only a part is compared, which leaves the rest of the wording free to change.
    EXPECT_NE(message.error().find(c.reason), std::string::npos) << message.error();
  }
}

}  // namespace
}  // namespace talvo::bridge
