// A run loop handler that records the loop's events and runs a step of the
// test when the loop is ready.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "shell/run_loop.hpp"

namespace talvo::shell {

class Recorder final : public RunLoopHandler {
 public:
  explicit Recorder(std::function<void()> on_ready) : on_ready_(std::move(on_ready)) {}
  void ready() override {
    ++ready_count;
    on_ready_();
  }
  void exit(int code) override { exit_codes.push_back(code); }

  int ready_count = 0;
  std::vector<int> exit_codes;

 private:
  std::function<void()> on_ready_;
};

}  // namespace talvo::shell
