#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "local/local_scheme.hpp"
#include "local/nonce_placeholders.hpp"
#include "talvo/identity.hpp"
#include "test_tables.hpp"

namespace talvo::local {
namespace {

using testing::text_of;

const std::string main_origin = "https://" + std::string(identity::service_host);

// Dereferences the lookup without a check, so it needs "/index.html" in the embedded table.
std::string notice_page() { return text_of(*embedded_documents().get("/index.html")); }

// Keeps the order of the response, so tests that compare this list also fix the order of the
// headers.
std::vector<std::string> header_names(const SchemeResponse& r) {
  std::vector<std::string> names;
  for (const auto& [name, value] : r.headers) names.push_back(name);
  return names;
}

// Compares names exactly. A missing header and an empty value both give empty text, which is why
// presence is checked through header_names.
std::string header(const SchemeResponse& r, std::string_view name) {
  for (const auto& [n, value] : r.headers) {
    if (n == name) return value;
  }
  return {};
}

// Makes policies comparable whatever the order of their directives, since the map sorts by name.
// The order of sources inside a directive still counts.
std::map<std::string, std::vector<std::string>> directive_set(std::string_view policy) {
  std::map<std::string, std::vector<std::string>> set;
  const auto map = DirectiveMap::parse(policy);
  for (const auto& d : map.directives()) set[d.name] = d.sources;
  return set;
}

std::vector<std::string> tried(std::string n) {
  return {"/" + n, "/" + n + ".html", "/" + n + "/index.html", "/index.html"};
}

// The embedded table has just the notice page, so "/foo" misses three times and is answered by the
// fourth candidate, while the root hits at once. A trailing slash is dropped, and another host is
// treated like the root. For logo.svg the type follows the requested name even though the body is
// the notice page.
TEST(LocalScheme, AnswersEveryRequestOfTheMainWindowWithTheNoticePage) {
  TaskPool pool(1);
  const struct {
    const char* url;
    std::vector<std::string> keys;  // the candidates looked up, in order
    const char* content_type;
  } cases[] = {
      {"http://talvo.localhost/", {"/index.html"}, "text/html"},
      {"http://talvo.localhost/index.html", {"/index.html"}, "text/html"},
      {"http://talvo.localhost", {"/index.html"}, "text/html"},
      {"http://talvo.localhost/foo", tried("foo"), "text/html"},
      {"http://talvo.localhost/foo/", tried("foo"), "text/html"},
      {"http://talvo.localhost/index.html?x=1#top", {"/index.html"}, "text/html"},
      {"http://talvo.localhost/INDEX.HTML", tried("INDEX.HTML"), "text/html"},
      {"http://talvo.localhost/sub/../index.html", tried("sub/../index.html"), "text/html"},
      {"http://talvo.localhost/a%20b", tried("a b"), "text/html"},
      {"http://talvo.localhost/100%", tried("100%"), "text/html"},
      {"http://talvo.localhost/logo.svg", tried("logo.svg"), "image/svg+xml"},
      {"http://talvo.elsewhere/x", {"/index.html"}, "text/html"},
  };
  for (const auto& c : cases) {
    // A new table for each row, because the recorded keys would otherwise pile up from row to row.
    const testing::RecordingTable table(embedded_documents());
    const LocalScheme scheme(table, std::string(default_policy), main_origin, pool);
    const auto r = scheme.answer({"GET", c.url, {}, {}});
    EXPECT_EQ(r.status, 200) << c.url;
    EXPECT_EQ(table.keys, c.keys) << c.url;
    EXPECT_EQ(header_names(r),
              (std::vector<std::string>{"Access-Control-Allow-Origin", "Content-Type", "Content-Security-Policy"}))
        << c.url;
    EXPECT_EQ(header(r, "Access-Control-Allow-Origin"), main_origin) << c.url;
    EXPECT_EQ(header(r, "Content-Type"), c.content_type) << c.url;
    EXPECT_EQ(directive_set(header(r, "Content-Security-Policy")), directive_set(default_policy)) << c.url;
    EXPECT_EQ(text_of(r.body), notice_page()) << c.url;
  }
}

// A Range header still yields the full body with the same status, and HEAD gets a body as well.
TEST(LocalScheme, IgnoresMethodHeadersAndBody) {
  TaskPool pool(1);
  const LocalScheme scheme(embedded_documents(), std::string(default_policy), main_origin, pool);
  const auto get = scheme.answer({"GET", "http://talvo.localhost/", {}, {}});
  for (const char* method : {"POST", "HEAD", "PUT", "OPTIONS"}) {
    const auto r = scheme.answer({method, "http://talvo.localhost/", {{"Range", "bytes=0-1"}}, {1, 2, 3}});
    EXPECT_EQ(r.status, get.status) << method;
    EXPECT_EQ(r.headers, get.headers) << method;
    EXPECT_EQ(r.body, get.body) << method;
  }
}

// The text names the document after decoding and without outer slashes: "/a%20b/" is reported as
// "a b" and the root as "index.html". Content-Type comes first here, the reverse of a successful
// answer.
TEST(LocalScheme, AnswersAMissingDocumentWithTheFailureText) {
  TaskPool pool(1);
  const testing::PlainTable empty;
  const LocalScheme scheme(empty, std::string(default_policy), "null", pool);
  const struct {
    const char* url;
    const char* body;
  } cases[] = {
      {"http://talvo.localhost/foo", "asset not found: foo"},
      {"http://talvo.localhost/", "asset not found: index.html"},
      {"http://talvo.localhost/a%20b/", "asset not found: a b"},
  };
  for (const auto& c : cases) {
    const auto r = scheme.answer({"GET", c.url, {}, {}});
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.headers, (HeaderList{{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "null"}}));
    EXPECT_EQ(text_of(r.body), c.body);
  }
}

// There are two separate reasons for a missing policy: none was configured, or the document is not
// HTML, as with app.js, whose type comes from its name.
TEST(LocalScheme, SendsNoPolicyWithoutAConfiguredOneOrForOtherDocuments) {
  TaskPool pool(1);
  const testing::PlainTable table(testing::Documents{{"/index.html", "<p>x</p>"}, {"/app.js", "let x;"}});
  const LocalScheme unconfigured(table, std::nullopt, "null", pool);
  EXPECT_EQ(header_names(unconfigured.answer({"GET", "http://talvo.localhost/", {}, {}})),
            (std::vector<std::string>{"Access-Control-Allow-Origin", "Content-Type"}));
  const LocalScheme configured(table, std::string(default_policy), "null", pool);
  const auto script = configured.answer({"GET", "http://talvo.localhost/app.js", {}, {}});
  EXPECT_EQ(header_names(script), (std::vector<std::string>{"Access-Control-Allow-Origin", "Content-Type"}));
  EXPECT_EQ(header(script, "Content-Type"), "text/javascript");
}

TEST(LocalScheme, AnswersAFailedNonceSourceAsAFailure) {
  TaskPool pool(1);
  // The page consists of a script nonce placeholder, so answering it needs a number from the
  // source that fails below.
  const testing::PlainTable table(testing::Documents{{"/index.html", std::string(script_nonce_placeholder)}});
  const LocalScheme scheme(table, std::string(default_policy), "null", pool);
  const auto r = scheme.answer({"GET", "http://talvo.localhost/", {}, {}},
                               []() -> Result<std::uint64_t> { return std::unexpected(Error(ErrorKind::os, "x")); });
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(header(r, "Content-Type"), "text/plain");
}

// The pool is declared outside the inner block and outlives the scheme, while some of the eight
// requests may still be queued when the scheme is destroyed. The queued work must therefore hold
// what it needs without referring back to the scheme object.
TEST(LocalScheme, HandleAnswersOnceOnAPoolThreadEvenAfterTheSchemeIsGone) {
  TaskPool pool(2);
  std::vector<std::future<std::pair<std::thread::id, SchemeResponse>>> answers;
  {
    const LocalScheme scheme(embedded_documents(), std::string(default_policy), main_origin, pool);
    for (int i = 0; i < 8; ++i) {
      // A promise cannot be copied; sharing it lets the callback be copied and keeps the promise
      // alive after this loop pass ends.
      auto promise = std::make_shared<std::promise<std::pair<std::thread::id, SchemeResponse>>>();
      answers.push_back(promise->get_future());
      // set_value throws on a second call, which would end the test.
      scheme.handle({"GET", "http://talvo.localhost/", {}, {}}, [promise](SchemeResponse r) {
        promise->set_value({std::this_thread::get_id(), std::move(r)});
      });
    }
  }
  for (auto& answer : answers) {
    // The time limit turns a callback that is held but not called into a test failure instead of
    // an endless wait.
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // If the callback were destroyed uncalled, the future would be ready with a broken promise and
    // get would throw.
    const auto [thread, response] = answer.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text_of(response.body), notice_page());
  }
}

TEST(LocalScheme, HandleAnswersAsAnswerDoesForShortAndLongUrls) {
  // With nothing in the table, the answer names the path it looked for:
  // the task carries a short URL in place and a long one as it came.
  TaskPool pool(1);
  const testing::PlainTable empty;
  const LocalScheme scheme(empty, std::string(default_policy), "null", pool);
  for (const std::string& url :
       {std::string("http://talvo.localhost/a"), "http://talvo.localhost/" + std::string(105, 'b'),
        "http://talvo.localhost/" + std::string(106, 'c'), "http://talvo.localhost/" + std::string(300, 'd') + "?q"}) {
    const SchemeRequest request{"GET", url, {}, {}};
    std::promise<SchemeResponse> answered;
    scheme.handle(request, [&answered](SchemeResponse r) { answered.set_value(std::move(r)); });
    const SchemeResponse response = answered.get_future().get();
    const SchemeResponse expected = scheme.answer(request);
    EXPECT_EQ(response.status, expected.status) << url;
    EXPECT_EQ(text_of(response.body), text_of(expected.body)) << url;
    EXPECT_NE(text_of(response.body).find(url.substr(23, url.find('?') - 23)), std::string::npos) << url;
  }
}

}  // namespace
}  // namespace talvo::local
