// The Linux web view's decisions off the happy path: when an ended page
// process stops being reloaded, and how the accessibility bus's address is
// handed to the engine's sandbox.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "webview/bus_address.hpp"
#include "webview/process_end.hpp"

namespace talvo::webview {
namespace {

TEST(ProcessEndLimit, TheThirdEndWithinAMinuteStopsTheReloading) {
  using std::chrono::seconds;
  constexpr auto reload = ProcessEndAnswer::reload;
  constexpr auto give_up = ProcessEndAnswer::give_up;
  const struct {
    const char* name;
    std::vector<int> at;  // seconds of each end
    std::vector<ProcessEndAnswer> answers;
  } cases[] = {
      {"one end", {0}, {reload}},
      {"two quick ends", {0, 1}, {reload, reload}},
      {"three quick ends", {0, 1, 2}, {reload, reload, give_up}},
      {"the third at the minute's end", {0, 30, 60}, {reload, reload, give_up}},
      {"the third just after the minute", {0, 30, 61}, {reload, reload, reload}},
      // Only the last ends count: a slow start does not spare a quick run.
      {"slow, then quick", {0, 50, 200, 201, 202}, {reload, reload, reload, reload, give_up}},
      {"a steady end every 31 s", {0, 31, 62, 93, 124}, {reload, reload, reload, reload, reload}},
      // Once given up, the program's own page stays, however late the end.
      {"after giving up", {0, 1, 2, 1000}, {reload, reload, give_up, give_up}},
  };
  for (const auto& c : cases) {
    ProcessEndLimit limit;
    const ProcessEndLimit::Clock::time_point start{seconds(5000)};
    std::vector<ProcessEndAnswer> answers;
    for (const int at : c.at) answers.push_back(limit.ended(start + seconds(at)));
    EXPECT_EQ(answers, c.answers) << c.name;
  }
}

TEST(SandboxBusAddress, AnEscapedSocketPathIsHandedOverUnescaped) {
  struct Row {
    const char* address;
    const char* kind;   // "as it is", "for sandbox", "unusable"
    const char* value;  // the address for the sandbox, or the unusable path
  };
  constexpr Row rows[] = {
      {"unix:path=/run/user/1000/at-spi/bus,guid=5f2a", "as it is", ""},
      {"unix:abstract=/tmp/dbus-x,guid=5f2a", "as it is", ""},
      {"", "as it is", ""},
      {"unix:path=/home/%c3%89lo%20M/.cache/at-spi/bus_0,guid=67f03f55", "for sandbox",
       "unix:path=/home/\xC3\x89lo M/.cache/at-spi/bus_0"},
      {"unix:path=/home/a%20b/bus", "for sandbox", "unix:path=/home/a b/bus"},
      {"unix:path=/home/a%2cb/bus", "unusable", "/home/a,b/bus"},
      {"unix:path=/home/a%3db/bus;unix:path=/x", "unusable", "/home/a=b/bus"},
      {"unix:path=/home/100%25/bus", "unusable", "/home/100%/bus"},
      {"unix:path=/home/a%0ab/bus", "unusable", "/home/a\nb/bus"},
  };
  for (const Row& row : rows) {
    const SandboxBusAddress form = sandbox_bus_address(row.address);
    const std::string kind = std::holds_alternative<AddressAsItIs>(form)       ? "as it is"
                             : std::holds_alternative<AddressForSandbox>(form) ? "for sandbox"
                                                                               : "unusable";
    EXPECT_EQ(kind, row.kind) << row.address;
    if (const auto* sandbox = std::get_if<AddressForSandbox>(&form)) {
      EXPECT_EQ(sandbox->address, row.value) << row.address;
    }
    if (const auto* unusable = std::get_if<AddressUnusable>(&form)) {
      EXPECT_EQ(unusable->path, row.value) << row.address;
    }
  }
}

}  // namespace
}  // namespace talvo::webview
