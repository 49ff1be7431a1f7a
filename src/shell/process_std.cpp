// Standard error and process end with the C library alone (non-Windows builds).
#include <cstdio>
#include <cstdlib>

#include "shell/process.hpp"

namespace talvo::shell {

void write_stderr(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void end_process(int code) noexcept {
  run_exit_work();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace talvo::shell
