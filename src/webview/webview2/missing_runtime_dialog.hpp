// What the user sees when no WebView2 runtime is installed.
#pragma once

namespace talvo::webview2 {

// The download page of Microsoft's WebView2 runtime.
inline constexpr wchar_t runtime_download_page[] =
    L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// Shows the task dialog and returns when the user presses OK or cancels it.
// A dialog that cannot be shown is passed over.
void show_missing_runtime_dialog();

}  // namespace talvo::webview2
