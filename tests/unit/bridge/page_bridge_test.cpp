/*
 * Drives PageBridge through its two ways in, handle_ipc for scheme requests and handle_message for
 * posted messages, and checks that a command gets the same refusal from both. The fixture builds
 * both forms of a call with the bridge's own run key, so a test that wants a bad call has to alter
 * a good one. Calls with a wrong key yield no answer, while unreadable ones yield an error the
 * page can see. The last tests cover how answers are written as script and how grants and denials
 * combine.
 */
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <array>

#include "bridge/answers.hpp"
#include "bridge/names.hpp"

namespace talvo::bridge {
namespace {

// The two origins decide the refusal for an application command: the hosted page is told it is not
// allowed, the local page that it is not found.
constexpr std::string_view hosted = "https://app.talvo-lab.com";
constexpr std::string_view local = "http://talvo.localhost";

// The same bytes on each run give a key text of constant length, which the column numbers expected
// in UnreadableJsonIsReportedWithoutTheSendersText depend on.
InvokeKey fixed_key() {
  std::array<std::uint8_t, InvokeKey::byte_count> bytes{};
  bytes.fill(0x42);
  return InvokeKey::from_bytes(bytes);
}

std::string body_text(const SchemeResponse& r) { return {r.body.begin(), r.body.end()}; }

// Holds a bridge with an empty capability set, so no command is granted, and a label check that
// knows only the web view "talvo".
class PageBridgeTest : public ::testing::Test {
 protected:
  // Builds a valid POST; extra headers are appended, not substituted, so replacing a default
  // header means erasing it first.
  SchemeRequest ipc(std::string_view command_path, std::string_view origin, HeaderList extra = {}) const {
    SchemeRequest request{"POST", "http://ipc.localhost/" + std::string(command_path), {}, {}};
    request.headers = {{"Content-Type", "application/json"},
                       {"Talvo-Invoke-Key", std::string(bridge.run_key().text())},
                       {"Origin", std::string(origin)},
                       {"Talvo-Callback", "1"},
                       {"Talvo-Error", "2"}};
    request.headers.insert(request.headers.end(), extra.begin(), extra.end());
    return request;
  }

  // Builds the message form of the same call, with callback 1 for success and 2 for failure as in
  // the headers of ipc. options must already be JSON text, while cmd and key are escaped here.
  std::string message(std::string_view cmd, std::string_view key, std::string_view options = "{}") const {
    return R"({"cmd":)" + json_text(Json(std::string(cmd))) + R"(,"callback":1,"error":2,"payload":{},)" +
           R"("options":)" + std::string(options) + R"(,"__TALVO_INVOKE_KEY__":)" +
           json_text(Json(std::string(key))) + "}";
  }

  // Members are initialised in the order they are declared, so capabilities has to stand before
  // the bridge built from it.
  CapabilitySet capabilities = CapabilitySet::empty_set();
  PageBridge bridge{capabilities, "https://app.talvo-lab.com", fixed_key(),
                    [](std::string_view label) { return label == "talvo"; }};
};

// Each case goes through both ways in and must end in the same text. A port on the local host
// still counts as local, but another scheme host such as other.localhost does not. A channel id
// that is not a number, x7, is treated like a missing one, while 7 is read and then finds no data.
// A further part after fetch makes it an ordinary command, refused by the access rules.
TEST_F(PageBridgeTest, EveryCommandGetsItsRefusalOverBothWaysIn) {
  const struct {
    std::string_view path;  // as the page's component encoder writes it
    std::string_view command;
    std::string_view origin;
    HeaderList headers;
    std::string_view refusal;
  } cases[] = {
      {"plugin%3Aapp%7Cversion", "plugin:app|version", hosted, {}, "Command plugin:app|version not allowed by ACL"},
      {"plugin%3Awindow%7Cclose", "plugin:window|close", hosted, {}, "Command plugin:window|close not allowed by ACL"},
      {"plugin%3Aevent%7Clisten", "plugin:event|listen", local, {}, "Command plugin:event|listen not allowed by ACL"},
      {"greet", "greet", hosted, {}, "Command greet not allowed by ACL"},
      {"greet", "greet", "http://talvo.localhost:8080", {}, "Command greet not found"},
      {"greet", "greet", "https://talvo.localhost", {}, "Command greet not found"},
      {"greet", "greet", "http://other.localhost", {}, "Command greet not allowed by ACL"},
      {"plugin%3A__TALVO_CHANNEL__%7Cfetch", "plugin:__TALVO_CHANNEL__|fetch", hosted, {},
       "missing channel id header"},
      {"plugin%3A__TALVO_CHANNEL__%7Cfetch", "plugin:__TALVO_CHANNEL__|fetch", hosted,
       {{"Talvo-Channel-Id", "x7"}}, "missing channel id header"},
      {"plugin%3A__TALVO_CHANNEL__%7Cfetch", "plugin:__TALVO_CHANNEL__|fetch", hosted,
       {{"Talvo-Channel-Id", "7"}}, "data not found"},
      {"plugin%3A__TALVO_CHANNEL__%7Cfetch%7Cx", "plugin:__TALVO_CHANNEL__|fetch|x", local, {},
       "Command plugin:__TALVO_CHANNEL__|fetch|x not allowed by ACL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " from " + std::string(c.origin));
    const auto response = bridge.handle_ipc(ipc(c.path, c.origin, c.headers), "talvo", "talvo");
    ASSERT_TRUE(response);
    // A refusal is still a completed request: the status stays 200 and the Talvo-Response-Status
    // header carries the error.
    EXPECT_EQ(response->status, 200);
    // The lists are compared whole, so the order of the headers matters as well as their content.
    EXPECT_EQ(response->headers, (HeaderList{{"Talvo-Response-Status", "error"},
                                             {"Content-Type", "application/json"},
                                             {"Access-Control-Allow-Origin", "*"},
                                             {"Access-Control-Expose-Headers", "Talvo-Response-Status"}}));
    EXPECT_EQ(Json::parse(body_text(*response)), Json(std::string(c.refusal)));

    // A message has no HTTP headers of its own, so the case's headers travel inside its options
    // object.
    Json headers = Json::object();
    for (const auto& [name, value] : c.headers) headers[name] = value;
    // The message way is given the full address of the page, where the scheme way has only an
    // Origin header; both must lead to the same decision.
    const auto script = bridge.handle_message(
        message(c.command, bridge.run_key().text(), json_text(Json{{"headers", headers}})),
        std::string(c.origin) + "/index.html", "talvo", "talvo");
    ASSERT_TRUE(script);
    // Callback 2 is the error callback that message wrote into the call.
    EXPECT_EQ(*script, "window[\"__TALVO_BRIDGE__\"].runCallback(2, " + json_text(Json(std::string(c.refusal))) + ")");
  }
}

// Covers the answers that do not depend on the access rules: a method other than POST or OPTIONS,
// a preflight, an unknown web view and a body of an unsupported type.
TEST_F(PageBridgeTest, MethodsPreflightAndMissingWebViewHaveTheirOwnAnswers) {
  auto get = ipc("greet", hosted);
  get.method = "GET";
  const auto refused = bridge.handle_ipc(get, "talvo", "talvo");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 405);
  EXPECT_EQ(body_text(*refused), "only POST and OPTIONS are allowed");

  auto options = ipc("greet", hosted);
  options.method = "OPTIONS";
  // A browser's preflight does not carry the custom headers' values, so it must be answered
  // without an invoke key.
  options.headers.clear();
  const auto preflight = bridge.handle_ipc(options, "talvo", "talvo");
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 200);
  EXPECT_EQ(preflight->headers, (HeaderList{{"Access-Control-Allow-Headers", "*"},
                                            {"Access-Control-Allow-Origin", "*"},
                                            {"Access-Control-Expose-Headers", "Talvo-Response-Status"}}));
  EXPECT_TRUE(preflight->body.empty());

  // The fixture's label check rejects "gone", so the call fails before the command is looked at,
  // although its key is right.
  const auto orphan = bridge.handle_ipc(ipc("greet", hosted), "talvo", "gone");
  ASSERT_TRUE(orphan);
  EXPECT_EQ(orphan->status, 500);
  EXPECT_EQ(body_text(*orphan), "failed to acquire webview reference");

  auto unreadable = ipc("greet", hosted, {{"Content-Type", "text/csv"}});
  // ipc has put application/json first; without this the request would carry two content types and
  // the csv one might not be the one read.
  std::erase(unreadable.headers, std::pair<std::string, std::string>{"Content-Type", "application/json"});
  const auto csv = bridge.handle_ipc(unreadable, "talvo", "talvo");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->status, 500);
  EXPECT_EQ(csv->headers.front(), (std::pair<std::string, std::string>{"Content-Type", "text/plain"}));
  EXPECT_EQ(body_text(*csv), "content type text/csv is not implemented");
}

// Sends a wrong key by each entry point, including the handler that must complete its request
// through a callback. Neither the right key nor the guessed one may reach the log.
TEST_F(PageBridgeTest, AWrongKeyIsDroppedAsAFailedLoadWithOneLineThatNeverShowsTheKey) {
  auto request = ipc("plugin%3Aapp%7Cversion", hosted);
  // The valid key is taken out first, since a guessed one added behind it would leave a good key
  // in the request.
  std::erase_if(request.headers, [](const auto& h) { return h.first == "Talvo-Invoke-Key"; });
  request.headers.emplace_back("Talvo-Invoke-Key", "guessed");
  const std::string run_key(bridge.run_key().text());

  ::testing::internal::CaptureStderr();
  const auto response = bridge.handle_ipc(request, "talvo", "talvo");
  const auto script = bridge.handle_message(message("greet", "guessed"), "http://talvo.localhost/", "talvo", "talvo");
  std::optional<SchemeResponse> finished;
  // The handler has to call back before it returns, because finished is read right after it
  // without waiting.
  bridge.scheme_handler("talvo", "talvo")(request, [&](SchemeResponse r) { finished = std::move(r); });
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(response);
  EXPECT_FALSE(script);
  // The scheme's request is finished at once, as a load that failed: nothing to read.
  ASSERT_TRUE(finished);
  EXPECT_TRUE(is_network_error(*finished));
  EXPECT_TRUE(finished->headers.empty());
  EXPECT_TRUE(finished->body.empty());
  // Three refused calls, one line each.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_EQ(err.find(run_key), std::string::npos) << err;
  EXPECT_EQ(err.find("guessed"), std::string::npos) << err;
}

// A reader that recursed once per level could exhaust the stack at 200,000 nested arrays. The
// payload has to be read and discarded, and the command still gets its usual refusal.
TEST_F(PageBridgeTest, DeeplyNestedPayloadsAreAnsweredLikeAnyOther) {
  constexpr std::size_t depth = 200000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  auto request = ipc("greet", hosted);
  request.body.assign(nested.begin(), nested.end());
  const auto response = bridge.handle_ipc(request, "talvo", "talvo");
  ASSERT_TRUE(response);
  EXPECT_EQ(body_text(*response), R"("Command greet not allowed by ACL")");

  std::string text = message("greet", bridge.run_key().text());
  // 12 is the length of the text "payload":{} with its quotes, which message always writes, so
  // exactly the empty payload is swapped for the nested one.
  text.replace(text.find(R"("payload":{})"), 12, R"("payload":)" + nested);
  const auto script = bridge.handle_message(text, std::string(hosted), "talvo", "talvo");
  ASSERT_TRUE(script);
  EXPECT_NE(script->find("Command greet not allowed by ACL"), std::string::npos);
}

// Without a callback number there is no callback to run, so the error goes to the console. The
// text also lacks the key, yet it is reported instead of dropped.
TEST_F(PageBridgeTest, AnUnreadableMessageIsReportedInThePageConsole) {
  const auto script = bridge.handle_message(R"({"cmd":"greet"})", std::string(hosted), "talvo", "talvo");
  ASSERT_TRUE(script);
  EXPECT_EQ(*script, R"(console.error("missing member callback"))");
}

// The parser's own message would quote the last text it read, which here can include the key, so
// the whole reason is compared. The text ahead of the key is 25 characters long and the fault
// comes right after the key, so column 46 holds for a key of 20 characters.
TEST_F(PageBridgeTest, UnreadableJsonIsReportedWithoutTheSendersText) {
  const std::string key(bridge.run_key().text());
  // Faults just after the key, inside it, and in a number the parser cannot
  // hold; each reason keeps the parser's words and position only.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {R"({"__TALVO_INVOKE_KEY__":")" + key + "\x01\"}",
       "[json.exception.parse_error.101] parse error at line 1, column 46: syntax error while parsing value - "
       "invalid string: control character U+0001 (SOH) must be escaped to \\u0001"},
      {R"({"__TALVO_INVOKE_KEY__":")" + key,
       "[json.exception.parse_error.101] parse error at line 1, column 46: syntax error while parsing value - "
       "invalid string: missing closing quote"},
      {R"({"__TALVO_INVOKE_KEY__":")" + key + R"(","payload":1e999})", "[json.exception.out_of_range.406] number overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto script = bridge.handle_message(c.text, std::string(hosted), "talvo", "talvo");
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, "console.error(" + json_text(Json(c.reason)) + ")");

    // The same text as a request body gives status 500 with the bare reason, as there is no script
    // to wrap it in.
    auto request = ipc("greet", hosted);
    request.body.assign(c.text.begin(), c.text.end());
    const auto response = bridge.handle_ipc(request, "talvo", "talvo");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_EQ(body_text(*response), c.reason);
  }
}

// Checks the limit from both sides: an array of exactly large_json_characters is written in place,
// one character more goes through JSON.parse. The object is over the limit too, since {"k":""}
// adds 8 characters to its string. A plain string stays a literal at twice the limit.
TEST(MessageAnswer, LargeObjectsAndArraysTravelAsJsonText) {
  const auto array_of = [](std::size_t characters) {
    // ["xxx..."] is the string's length plus four characters.
    return Json::array({std::string(characters - 4, 'x')});
  };
  const struct {
    Json value;
    bool as_text;
  } cases[] = {
      {array_of(large_json_characters), false},
      {array_of(large_json_characters + 1), true},
      {Json{{"k", std::string(large_json_characters, 'x')}}, true},
      {Json(std::string(2 * large_json_characters, 'x')), false},  // strings never
  };
  for (const auto& c : cases) {
    const auto script = message_answer_script(Answer{false, c.value}, 1, 2);
    const std::string prefix = "window[\"__TALVO_BRIDGE__\"].runCallback(2, ";
    ASSERT_TRUE(script.starts_with(prefix));
    // Cuts off the prefix and the closing parenthesis, leaving only the argument.
    const std::string argument = script.substr(prefix.size(), script.size() - prefix.size() - 1);
    if (c.as_text) {
      // The inner json_text writes the value, the outer one turns that text into a quoted string
      // literal for the script.
      EXPECT_EQ(argument, "JSON.parse(" + json_text(Json(json_text(c.value))) + ")");
    } else {
      EXPECT_EQ(argument, json_text(c.value));
    }
  }
  // A successful answer runs the first number, 7, where the failed ones above ran the second.
  EXPECT_TRUE(message_answer_script(Answer{true, Json(1)}, 7, 8).starts_with("window[\"__TALVO_BRIDGE__\"].runCallback(7, "));
}

// With a grant, plugin:app|version passes the access rules and fails only because no such command
// is found. greet is both granted and denied for the hosted origin, and the denial wins.
TEST(AccessDecision, AGrantDispatchesAndADenialOutweighsIt) {
  CapabilitySet::Rules granted{{"plugin:app|version", {CommandScope{}}}, {"greet", {CommandScope{}}}};
  CapabilitySet::Rules denied{{"greet", {CommandScope{"*", "*", std::string(hosted)}}}};
  const CapabilitySet set(granted, denied, true);
  PageBridge bridge(set, "https://app.talvo-lab.com", fixed_key(), [](std::string_view) { return true; });
  const auto refusal = [&](std::string_view message) {
    const auto script = bridge.handle_message(message, std::string(hosted) + "/", "talvo", "talvo");
    // Stands in for a call that gave no script, so a dropped message fails the searches below
    // instead of reading an empty optional.
    return script.value_or("dropped");
  };
  const std::string key(bridge.run_key().text());
  const auto text = [&](std::string_view cmd) {
    // Leaves out the options member, which must therefore be optional in a message.
    return R"({"cmd":")" + std::string(cmd) + R"(","callback":1,"error":2,"payload":{},"__TALVO_INVOKE_KEY__":")" + key + "\"}";
  };
  EXPECT_NE(refusal(text("plugin:app|version")).find("Command plugin:app|version not found"), std::string::npos);
  EXPECT_NE(refusal(text("greet")).find("Command greet not allowed by ACL"), std::string::npos);
}

}  // namespace
}  // namespace talvo::bridge
