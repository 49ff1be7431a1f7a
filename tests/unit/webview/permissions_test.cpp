// The permission table and the run's answers: which kinds are asked, which
// are answered without asking, what an answer covers, the prompt's question
// and the Permissions API's state.
#include "webview/permissions.hpp"

#include <gtest/gtest.h>

#include <set>

namespace talvo::webview::permissions {
namespace {

using P = Permission;

// A bad address is recorded as a failure but does not end the test, since the fatal ASSERT macros
// work only in functions that return void. The opaque origin gives the caller a value to go on
// with.
url::Origin origin(const char* text) {
  const auto parsed = url::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed ? url::origin_of(*parsed) : url::Origin::opaque();
}

// The path is not part of an origin, so answers stored under this one also hold for the site's
// other pages.
const url::Origin service = origin("https://app.talvo-lab.com/inbox");

// The list in a Decision names the kinds still to be put to the user, so it is filled for ask and
// empty for grant and refuse.
TEST(Permissions, EachKindIsAskedOrAnsweredWithoutAskingAsTheTableSays) {
  const struct {
    Permission permission;
    Decision fresh;                   // before any answer of the origin
    std::optional<QueryState> state;  // none: no name in the Permissions API
  } cases[] = {
      {P::notifications, {Verdict::ask, {P::notifications}}, QueryState::prompt},
      {P::geolocation, {Verdict::ask, {P::geolocation}}, QueryState::prompt},
      {P::camera, {Verdict::ask, {P::camera}}, QueryState::prompt},
      {P::microphone, {Verdict::ask, {P::microphone}}, QueryState::prompt},
      {P::display_capture, {Verdict::ask, {P::display_capture}}, QueryState::prompt},
      {P::clipboard_read, {Verdict::ask, {P::clipboard_read}}, QueryState::prompt},
      {P::pointer_lock, {Verdict::grant, {}}, QueryState::granted},
      {P::device_info, {Verdict::refuse, {}}, std::nullopt},
      {P::media_key_system, {Verdict::grant, {}}, std::nullopt},
      {P::website_data_access, {Verdict::ask, {P::website_data_access}}, QueryState::prompt},
  };
  // A kind added to the table without a row here fails at this line, which keeps the cases
  // complete.
  ASSERT_EQ(std::size(cases), kinds().size());
  // No answer is ever remembered in this object, so what it decides comes from the kinds' own
  // rules alone.
  const Answers none;
  std::set<std::string_view> names;
  for (const auto& c : cases) {
    const Kind& k = kind(c.permission);
    SCOPED_TRACE(std::string(k.phrase));
    EXPECT_EQ(k.permission, c.permission);
    EXPECT_EQ(none.decide(service, std::array{c.permission}), c.fresh);
    EXPECT_FALSE(k.phrase.empty());
    EXPECT_EQ(k.query_name.empty(), !c.state.has_value());
    if (!k.query_name.empty()) {
      // The insert reports false for a name already seen. Two kinds sharing a query name would
      // leave a query for it without a single answer.
      EXPECT_TRUE(names.insert(k.query_name).second) << "query name twice: " << k.query_name;
      EXPECT_EQ(none.query(service, k.query_name), c.state);
    }
  }
  // A request of no kind, and a query name of none.
  EXPECT_EQ(none.decide(service, {}), (Decision{Verdict::refuse, {}}));
  EXPECT_EQ(none.query(service, "midi"), std::nullopt);
  // The empty name must not match the kinds whose own query_name is empty, such as device_info.
  EXPECT_EQ(none.query(service, ""), std::nullopt);
}

// An origin is scheme, host and port together. Port 443 is the default of https, so writing it out
// changes nothing, while http, port 8443, a sibling host or the parent domain is a different
// origin and is asked afresh.
TEST(Permissions, AnAnswerHoldsForItsOriginAndPermissionOnly) {
  Answers answers;
  answers.remember(service, P::notifications, true);
  answers.remember(service, P::geolocation, false);
  const struct {
    const char* origin;
    Permission permission;
    Verdict verdict;
  } cases[] = {
      {"https://app.talvo-lab.com/other/page?x", P::notifications, Verdict::grant},
      {"https://app.talvo-lab.com:443/", P::geolocation, Verdict::refuse},
      {"https://app.talvo-lab.com/", P::camera, Verdict::ask},
      {"http://app.talvo-lab.com/", P::notifications, Verdict::ask},
      {"https://app.talvo-lab.com:8443/", P::notifications, Verdict::ask},
      {"https://other.talvo-lab.com/", P::notifications, Verdict::ask},
      {"https://talvo-lab.com/", P::geolocation, Verdict::ask},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answers.decide(origin(c.origin), std::array{c.permission}).verdict, c.verdict)
        << c.origin << " " << kind(c.permission).phrase;
  }
  // The Permissions API has its own words for the same answers: a grant reads as granted, a
  // refusal as denied, and an open question as prompt.
  EXPECT_EQ(answers.query(service, "notifications"), QueryState::granted);
  EXPECT_EQ(answers.query(service, "geolocation"), QueryState::denied);
  EXPECT_EQ(answers.query(origin("https://other.talvo-lab.com/"), "notifications"), QueryState::prompt);

  const url::Origin other = origin("https://other.talvo-lab.com/");
  answers.remember(other, P::notifications, true);
  // The origins come back in the order in which they were remembered, and only those whose answer
  // equals the second argument.
  EXPECT_EQ(answers.origins(P::notifications, true), (std::vector{service, other}));
  EXPECT_EQ(answers.origins(P::geolocation, false), std::vector{service});
  EXPECT_TRUE(answers.origins(P::notifications, false).empty());

  // A later answer replaces the earlier one.
  answers.remember(service, P::notifications, false);
  // The stored answer is an optional, so false here means refused, which is not the same as never
  // answered.
  EXPECT_EQ(answers.answer(service, P::notifications), false);
  // The replaced answer has also left the list of granted origins; a stale entry would show up
  // here.
  EXPECT_EQ(answers.origins(P::notifications, true), std::vector{other});

  // An opaque origin is same-origin with itself only: another one is asked.
  const url::Origin opaque = url::Origin::opaque();
  answers.remember(opaque, P::notifications, true);
  EXPECT_EQ(answers.decide(opaque, std::array{P::notifications}).verdict, Verdict::grant);
  EXPECT_EQ(answers.decide(url::Origin::opaque(), std::array{P::notifications}).verdict, Verdict::ask);

  // The user's answer outranks the kind's own rule.
  answers.remember(service, P::pointer_lock, false);
  // Pointer lock is granted without asking when there is no answer, so the refusal can only come
  // from the one just remembered.
  EXPECT_EQ(answers.decide(service, std::array{P::pointer_lock}).verdict, Verdict::refuse);
}

// One refused kind refuses the whole request, wherever it stands in it. Otherwise kinds already
// granted drop out and the rest are asked, each once: with the camera granted, a request for
// camera and microphone asks for the microphone alone. Only when nothing is left open is the
// request granted. For device_info, one granted capture is enough even if the other was refused,
// but a grant of notifications does not count.
TEST(Permissions, ARequestOfSeveralKindsIsAskedForWhatIsOpen) {
  const struct {
    std::vector<std::pair<Permission, bool>> given;
    std::vector<Permission> request;
    Decision decision;
  } cases[] = {
      {{}, {P::camera, P::microphone}, {Verdict::ask, {P::camera, P::microphone}}},
      {{}, {P::camera, P::camera}, {Verdict::ask, {P::camera}}},
      {{{P::camera, true}}, {P::camera, P::microphone}, {Verdict::ask, {P::microphone}}},
      {{{P::camera, false}}, {P::camera, P::microphone}, {Verdict::refuse, {}}},
      {{{P::microphone, false}}, {P::camera, P::microphone}, {Verdict::refuse, {}}},
      {{{P::camera, true}, {P::microphone, true}}, {P::camera, P::microphone}, {Verdict::grant, {}}},
      {{}, {P::pointer_lock, P::camera}, {Verdict::ask, {P::camera}}},
      // The device list's names follow the capture the origin holds.
      {{{P::microphone, true}}, {P::device_info}, {Verdict::grant, {}}},
      {{{P::camera, true}, {P::microphone, false}}, {P::device_info}, {Verdict::grant, {}}},
      {{{P::camera, false}}, {P::device_info}, {Verdict::refuse, {}}},
      {{{P::notifications, true}}, {P::device_info}, {Verdict::refuse, {}}},
  };
  for (const auto& c : cases) {
    // Each row starts with no answers, otherwise those of an earlier row would decide this one.
    Answers answers;
    for (const auto& [p, granted] : c.given) answers.remember(service, p, granted);
    EXPECT_EQ(answers.decide(service, c.request), c.decision)
        << c.given.size() << " answers, " << c.request.size() << " kinds asked";
  }
}

// The kinds are named in the order of the request, with commas between them and "and" before the
// last. The port appears only when it is not the scheme's default, so 8443 is shown. An opaque
// origin has no address to show and is called "This page".
TEST(Permissions, TheQuestionNamesTheOriginAndEveryKindAsked) {
  const struct {
    url::Origin origin;
    std::vector<Permission> request;
    const char* text;
  } cases[] = {
      {service, {P::notifications}, "https://app.talvo-lab.com wants to show notifications."},
      {origin("https://app.talvo-lab.com:8443/x"),
       {P::camera, P::microphone},
       "https://app.talvo-lab.com:8443 wants to use your camera and use your microphone."},
      {service,
       {P::geolocation, P::camera, P::microphone},
       "https://app.talvo-lab.com wants to know your location, use your camera and use your microphone."},
      {url::Origin::opaque(), {P::display_capture}, "This page wants to share your screen."},
  };
  for (const auto& c : cases) EXPECT_EQ(question(c.origin, c.request), c.text);
}

}  // namespace
}  // namespace talvo::webview::permissions
