#include "webview/creation_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace talvo::webview {
namespace {

// Records every step it is asked to perform and fails the one it is told to.
class RecordingBackend final : public CreationBackend {
 public:
  explicit RecordingBackend(std::optional<CreationStep> failing = std::nullopt) : failing_(failing) {}
  Result<void> perform(CreationStep step) override {
    performed.push_back(step);
    if (step == failing_) return std::unexpected(Error(ErrorKind::runtime, "step failed", 7));
    return {};
  }
  std::vector<CreationStep> performed;

 private:
  std::optional<CreationStep> failing_;
};

TEST(CreationSteps, EveryStepRunsInOrderUntilTheFirstFailure) {
  const std::vector<CreationStep> order(webview2_creation_order.begin(), webview2_creation_order.end());
  struct Case {
    std::optional<CreationStep> failing;
    std::size_t performed;  // how many steps of the order ran
  };
  const std::vector<Case> cases{
      {std::nullopt, order.size()},
      {CreationStep::profile_folder, 1},  // nothing after the profile folder
      {CreationStep::controller, 5},
      {CreationStep::focus_and_fullscreen, order.size()},
  };
  for (const Case& c : cases) {
    RecordingBackend backend(c.failing);
    const Result<void> created = run_creation(backend, order);
    EXPECT_EQ(backend.performed,
              std::vector<CreationStep>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(c.performed)))
        << static_cast<int>(c.failing.value_or(CreationStep{}));
    ASSERT_EQ(created.has_value(), !c.failing.has_value());
    if (!created) {
      EXPECT_EQ(created.error().kind(), ErrorKind::runtime);
      EXPECT_EQ(created.error().message(), "step failed");
      EXPECT_EQ(created.error().code(), 7);
    }
  }
}

// Both engines: each step once, the profile folder first, and everything a
// page meets (schemes, window.ipc, its channel, the scripts, the handlers)
// in place before the first navigation starts.
TEST(CreationSteps, EachOrderPreparesThePageBeforeTheFirstNavigation) {
  for (const std::span<const CreationStep> order : {std::span<const CreationStep>(webview2_creation_order),
                                                    std::span<const CreationStep>(webkitgtk_creation_order)}) {
    std::vector<CreationStep> sorted(order.begin(), order.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), CreationStep::profile_folder);
    const auto at = [&](CreationStep step) { return std::find(order.begin(), order.end(), step); };
    ASSERT_NE(at(CreationStep::first_navigation), order.end());
    for (const CreationStep before :
         {CreationStep::environment, CreationStep::controller, CreationStep::settings, CreationStep::event_handlers,
          CreationStep::message_script, CreationStep::message_channel, CreationStep::custom_schemes,
          CreationStep::document_scripts}) {
      EXPECT_LT(at(before), at(CreationStep::first_navigation)) << static_cast<int>(before);
    }
  }
}

}  // namespace
}  // namespace talvo::webview
