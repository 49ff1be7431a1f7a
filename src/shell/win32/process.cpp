// Standard error and process end on Windows. A GUI-subsystem process has no
// standard error unless its starter redirected one; then the handle is a
// file or pipe and the text goes there as UTF-8 bytes.
#include <windows.h>

#include "shell/process.hpp"

namespace talvo::shell {

void write_stderr(std::string_view text) noexcept {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    const DWORD chunk = text.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(text.size());
    if (!WriteFile(err, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

void end_process(int code) noexcept {
  run_exit_work();
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace talvo::shell
