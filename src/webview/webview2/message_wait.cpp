/*
 * Runs a nested message loop on the calling thread until a flag turns true, a flag that must be
 * set by work the loop itself dispatches, since nothing else here changes it.
 */
#include "webview/webview2/message_wait.hpp"

#include <windows.h>

#include <string>

#include "sys/win32/text.hpp"
#include "webview2_abi/creation_error.hpp"

namespace talvo::webview2 {

Result<void> wait_until(const bool& done, std::string_view step, const std::function<bool()>& abandoned) {
  MSG message{};
  while (!done) {
    // Asked before each GetMessageA, which blocks: after a close, no further message may come to
    // wake the loop.
    if (abandoned && abandoned()) return std::unexpected(webview_creation_abandoned());
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      std::string what(step);
      what += ": the message loop received a quit message while waiting";
      return std::unexpected(creation_error(what));
    }
    if (got == -1) return std::unexpected(creation_error(step, HRESULT_FROM_WIN32(GetLastError())));
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return {};
}

}  // namespace talvo::webview2
