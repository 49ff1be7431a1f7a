#include "rules/offline_notice.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "rules/navigation_rules.hpp"

namespace talvo::rules {
namespace {

constexpr std::string_view notice = "http://talvo.localhost/";
constexpr std::string_view start = "https://app.talvo-lab.com/";

const NavigationRule service = [](const url::Url& u) { return navigation_rule_for(u, "app.talvo-lab.com"); };

TEST(LoadFailureTest, WebErrorStatusesThatMeanTheNetwork) {
  struct Row {
    std::uint32_t status;
    LoadFailure expected;
  };
  constexpr Row rows[] = {
      {0, LoadFailure::other},     // unknown
      {1, LoadFailure::other},     // certificate common name
      {2, LoadFailure::other},     // certificate expired
      {3, LoadFailure::other},     // client certificate
      {4, LoadFailure::other},     // certificate revoked
      {5, LoadFailure::other},     // certificate invalid
      {6, LoadFailure::network},   // server unreachable
      {7, LoadFailure::network},   // timeout
      {8, LoadFailure::other},     // invalid server response
      {9, LoadFailure::network},   // connection aborted
      {10, LoadFailure::network},  // connection reset
      {11, LoadFailure::network},  // disconnected, network changed
      {12, LoadFailure::network},  // cannot connect
      {13, LoadFailure::network},  // host name not resolved
      {14, LoadFailure::other},    // operation cancelled (a refused navigation)
      {15, LoadFailure::other},    // redirect failed
      {16, LoadFailure::other},    // unexpected error
      {17, LoadFailure::other},    // authentication required
      {18, LoadFailure::other},    // proxy authentication required
      {19, LoadFailure::other},    // a later runtime's value
      {0xFFFFFFFFu, LoadFailure::other},
  };
  for (const Row& row : rows) EXPECT_EQ(classify_web_error_status(row.status), row.expected) << row.status;
}

TEST(LoadFailureTest, LinuxLoadErrorsThatMeanTheNetwork) {
  struct Row {
    std::string_view domain;
    int code;
    LoadFailure expected;
  };
  constexpr Row rows[] = {
      {"g-resolver-error-quark", 0, LoadFailure::network},  // name not known
      {"g-resolver-error-quark", 1, LoadFailure::network},  // resolver temporarily failing
      {"g-resolver-error-quark", 2, LoadFailure::other},
      {"g-io-error-quark", 24, LoadFailure::network},  // timed out
      {"g-io-error-quark", 34, LoadFailure::network},  // connection terminated unexpectedly
      {"g-io-error-quark", 37, LoadFailure::network},  // host unreachable
      {"g-io-error-quark", 38, LoadFailure::network},  // network unreachable
      {"g-io-error-quark", 39, LoadFailure::network},  // connection refused (also by a proxy)
      {"g-io-error-quark", 44, LoadFailure::network},  // connection closed
      {"g-io-error-quark", 45, LoadFailure::network},  // not connected
      {"g-io-error-quark", 19, LoadFailure::other},    // cancelled
      {"g-io-error-quark", 0, LoadFailure::other},     // failed, nothing more said
      {"g-tls-error-quark", 3, LoadFailure::other},    // bad certificate
      {"WebKitPolicyError", 102, LoadFailure::other},  // frame load interrupted
      {"WebKitNetworkError", 302, LoadFailure::other}, // cancelled
      {"g-io-error-quark-x", 39, LoadFailure::other},  // the exact domain only
      {"", 39, LoadFailure::other},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(classify_load_error(row.domain, row.code), row.expected) << row.domain << " " << row.code;
  }
}

TEST(LoadFailureTest, TopLevelAnswersThatStandForTheNetwork) {
  struct Row {
    TopLevelAnswer answer;
    LoadFailure expected;
  };
  constexpr Row rows[] = {
      {{502, 0}, LoadFailure::network},  // a proxy refused the tunnel: the status alone
      {{503, 0}, LoadFailure::network},
      {{407, 0}, LoadFailure::network},  // the proxy wants credentials it never gets
      {{403, 0}, LoadFailure::network},
      {{503, 5}, LoadFailure::other},  // the service's own error page, with its headers
      {{502, 1}, LoadFailure::other},  // the service's gateway answering
      {{404, 3}, LoadFailure::other},
      {{200, 0}, LoadFailure::other},  // an answer, however bare, that is no error
      {{304, 0}, LoadFailure::other},
      {{0, 0}, LoadFailure::other},  // no status yet
  };
  for (const Row& row : rows) {
    EXPECT_EQ(classify_top_level_answer(row.answer), row.expected)
        << row.answer.status << " " << row.answer.header_lines;
  }
}

TEST(NoticePassTest, ArmedOnlyByANetworkFailureOfAServiceAddress) {
  struct Row {
    std::string_view failed;
    LoadFailure failure;
    bool arms;
  };
  constexpr Row rows[] = {
      {start, LoadFailure::network, true},
      {"https://app.talvo-lab.com/deep/path?q=1", LoadFailure::network, true},
      {start, LoadFailure::other, false},
      {"https://other.example/", LoadFailure::network, false},
      {"http://app.talvo-lab.com/", LoadFailure::network, false},
      {notice, LoadFailure::network, false},  // the notice page never re-arms itself
      {"not an address", LoadFailure::network, false},
  };
  for (const Row& row : rows) {
    NoticePass pass(notice);
    EXPECT_EQ(pass.arm(row.failed, row.failure, service), row.arms) << row.failed;
    EXPECT_EQ(pass.armed(), row.arms) << row.failed;
    EXPECT_EQ(pass.check(notice, service, {}), row.arms) << row.failed;
  }
  NoticePass no_rule(notice);
  EXPECT_FALSE(no_rule.arm(start, LoadFailure::network, NavigationRule{}));
  NoticePass bad_notice("::");
  EXPECT_FALSE(bad_notice.arm(start, LoadFailure::network, service));
}

TEST(NoticePassTest, LetsExactlyTheNoticeThroughOnce) {
  NoticePass pass(notice);
  // Unarmed, the rule alone decides and the local origin is refused.
  EXPECT_FALSE(pass.check(notice, service, {}));
  EXPECT_TRUE(pass.check(start, service, {}));

  ASSERT_TRUE(pass.arm(start, LoadFailure::network, service));
  EXPECT_TRUE(pass.check("HTTP://TALVO.LOCALHOST", service, {}));  // the same address, written otherwise
  EXPECT_FALSE(pass.armed());
  EXPECT_FALSE(pass.check(notice, service, {}));  // used up

  // Any other navigation uses the pass up too; the rule decides it.
  for (std::string_view other : {"http://talvo.localhost/other", "http://talvo.localhost.evil.example/",
                                 "https://other.example/", "not an address"}) {
    ASSERT_TRUE(pass.arm(start, LoadFailure::network, service));
    EXPECT_FALSE(pass.check(other, service, {})) << other;
    EXPECT_FALSE(pass.check(notice, service, {})) << other;
  }
  ASSERT_TRUE(pass.arm(start, LoadFailure::network, service));
  EXPECT_TRUE(pass.check(start, service, {}));  // a service navigation passes and consumes
  EXPECT_FALSE(pass.check(notice, service, {}));
}

TEST(NoticePassTest, ArmedByTheProgramForItsOwnPage) {
  NoticePass pass("http://talvo.localhost/process-ended");
  ASSERT_TRUE(pass.arm());
  EXPECT_FALSE(pass.check(notice, service, {}));  // another local page: the rule refuses it
  ASSERT_TRUE(pass.arm());
  EXPECT_TRUE(pass.check("http://talvo.localhost/process-ended", service, {}));
  EXPECT_FALSE(pass.check("http://talvo.localhost/process-ended", service, {}));  // used up
  NoticePass bad("::");
  EXPECT_FALSE(bad.arm());
  EXPECT_FALSE(bad.armed());
}

TEST(NoticePassTest, ModuleHooksStillDecideOtherNavigations) {
  NoticePass pass(notice);
  const NavigationRule refuse_all = [](const url::Url&) { return false; };
  ASSERT_TRUE(pass.arm(start, LoadFailure::network, service));
  EXPECT_FALSE(pass.check(start, service, std::span(&refuse_all, 1)));
}

}  // namespace
}  // namespace talvo::rules
