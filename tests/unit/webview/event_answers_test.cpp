/*
 * Checks the answers given to three engine events: a page asking for a new window, a page closing
 * itself, and a download starting. new_window_action parses the address, asks the rule and turns
 * its answer into an action for the host. The download tests cover both ways of saving, either
 * leaving the engine's proposed file or choosing a free name in a given folder. The file system is
 * replaced by an Exists function, so no real files are needed.
 */
#include "webview/event_answers.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace talvo::webview {
namespace {

using rules::NewWindowAnswer;

TEST(NewWindowAction, TheRulesAnswerBecomesTheHostsAction) {
  // Makes a rule that gives one fixed answer. The answer is captured by value because the rule is
  // used after this lambda has returned.
  const auto answering = [](NewWindowAnswer answer) {
    return rules::NewWindowRule([answer](const url::Url&, const rules::WindowFeatures&) { return answer; });
  };
  struct Case {
    rules::NewWindowRule rule;
    std::string address;
    NewWindowAction action;
  };
  // The last two rows show that the address is judged apart from the rule: one that does not parse
  // is refused even where the rule allows, and also where there is no rule.
  const std::vector<Case> cases{
      {answering(NewWindowAnswer::allow), "https://example.com/", NewWindowAction::engine_window},
      {answering(NewWindowAnswer::create), "https://example.com/", NewWindowAction::refuse},  // no second web view
      {answering(NewWindowAnswer::refuse), "https://example.com/", NewWindowAction::refuse},
      {{}, "https://example.com/", NewWindowAction::engine_window},      // no rule allows
      {answering(NewWindowAnswer::allow), "", NewWindowAction::refuse},  // unreadable address
      {{}, "not a url", NewWindowAction::refuse},
  };
  for (const Case& c : cases) EXPECT_EQ(new_window_action(c.rule, c.address, {}), c.action) << c.address;
}

TEST(NewWindowAction, TheRuleSeesTheParsedAddressAndTheFeatures) {
  std::string seen;
  rules::WindowFeatures features_seen;
  const rules::NewWindowRule rule = [&](const url::Url& address, const rules::WindowFeatures& features) {
    seen = address.href();
    features_seen = features;
    return NewWindowAnswer::refuse;
  };
  rules::WindowFeatures features;
  features.left = -5;
  features.width = 300u;
  // The rule receives a parsed URL, so the upper-case scheme and host arrive in lower case and the
  // path has gained its slash.
  EXPECT_EQ(new_window_action(rule, "HTTPS://Example.com", features), NewWindowAction::refuse);
  EXPECT_EQ(seen, "https://example.com/");
  EXPECT_EQ(features_seen.left, -5);
  EXPECT_EQ(features_seen.width, 300u);
  // top was not set by the page and must stay empty, not turn into 0.
  EXPECT_FALSE(features_seen.top);
}

TEST(PageCloseAction, OnlyAnOpenWebViewCloses) {
  EXPECT_EQ(page_close_action(true), PageCloseAction::close_web_view);
  EXPECT_EQ(page_close_action(false), PageCloseAction::nothing);
}

TEST(DownloadAnswer, SavedSilentlyNeverReplacingOrCancelled) {
  const downloads::DownloadAnswer proposed = downloads::to_proposed_file();
  EXPECT_TRUE(proposed.save);
  EXPECT_FALSE(proposed.file);  // the engine's own file stays
  EXPECT_FALSE(proposed.engine_interface);

  const std::set<std::string> taken{"/d/report.pdf", "/d/report (1).pdf"};
  // Stands in for the file system; it refers to taken, which has to live as long as the cases that
  // use it.
  const downloads::Exists exists = [&](const std::string& path) { return taken.contains(path); };
  const downloads::Exists all_taken = [](const std::string&) { return true; };
  struct Case {
    std::optional<std::string> folder;
    std::string suggested;
    downloads::Exists exists;
    std::optional<std::string> file;  // none: cancelled
  };
  // The plain name and "(1)" are both taken, so the first free one is "(2)". Of "../../etc/passwd"
  // only the last part is kept, so the file stays inside the folder. Without a folder or a free
  // name there is no file, and the download is cancelled.
  const std::vector<Case> cases{
      {"/d", "report.pdf", exists, "/d/report (2).pdf"},
      {"/d", "../../etc/passwd", exists, "/d/passwd"},
      {std::nullopt, "report.pdf", exists, std::nullopt},  // no download folder
      {"/d", "report.pdf", all_taken, std::nullopt},       // no free name
  };
  for (const Case& c : cases) {
    const downloads::DownloadAnswer answer = downloads::to_download_folder(c.folder, c.suggested, c.exists);
    // save and file go together here: saving without a path, as to_proposed_file does, is not a
    // valid answer from this function.
    EXPECT_EQ(answer.save, c.file.has_value()) << c.suggested;
    EXPECT_EQ(answer.file, c.file) << c.suggested;
    EXPECT_FALSE(answer.replace_existing);
    EXPECT_FALSE(answer.engine_interface);
  }
}

}  // namespace
}  // namespace talvo::webview
