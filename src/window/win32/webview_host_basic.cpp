// The host child window alone, for builds without the web view layer: the
// window opens with an empty client area and stays.
#include "window/win32/webview_host.hpp"

#include "shell/errors.hpp"
#include "window/win32/handles.hpp"

namespace talvo::win32 {
namespace {

constexpr wchar_t host_class_name[] = L"TalvoWebViewHost";

class BasicHost final : public WebViewHost {
 public:
  explicit BasicHost(HWND hwnd) : hwnd_(hwnd) {}
  [[nodiscard]] HWND host_window() const noexcept override { return hwnd_; }
  void set_theme(Theme) override {}

 private:
  HWND hwnd_;  // a child: destroyed with its parent
};

}  // namespace

Result<std::unique_ptr<WebViewHost>> create_webview_host(HWND parent, const WebViewOptions& options,
                                                         std::string_view, Theme, WebViewEvents&) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = host_class_name;
  RegisterClassExW(&wc);  // may exist already

  RECT client{};
  GetClientRect(parent, &client);
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | (options.visible ? WS_VISIBLE : 0u);
  HWND hwnd = CreateWindowExW(0, host_class_name, nullptr, style, 0, 0, client.right, client.bottom, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) return std::unexpected(shell::runtime_error("failed to create webview: host window", static_cast<long>(GetLastError())));
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_ASYNCWINDOWPOS);
  return std::unique_ptr<WebViewHost>(std::make_unique<BasicHost>(hwnd));
}

void probe_webview_runtime() {}

}  // namespace talvo::win32
