// What a web view host does with the page's requests that leave the page:
// a new window, a download, its own close. Each engine reads the event,
// asks here and writes the answer back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/types.hpp"
#include "webview/download_name.hpp"

namespace talvo::webview {

enum class NewWindowAction {
  engine_window,  // the engine opens a window of its own
  refuse,         // nothing opens, the page stays, window.open returns null
};

// The new-window rule's answer as the host's action. An address that does
// not parse is refused without asking the rule; no rule allows. "create"
// is refused: this shell supplies no second web view.
[[nodiscard]] NewWindowAction new_window_action(const rules::NewWindowRule& rule, std::string_view address,
                                                const rules::WindowFeatures& features);

enum class PageCloseAction {
  close_web_view,  // the web view goes for good; the window stays open
  nothing,
};

// The page called window.close(): only the web view's content goes (the
// window is the user's to close); a web view already closed has nothing
// left to close.
[[nodiscard]] PageCloseAction page_close_action(bool web_view_open);

}  // namespace talvo::webview

namespace talvo::webview::downloads {

// Every download is saved without a question and without the engine's own
// download interface, or cancelled when it has nowhere to go.
struct DownloadAnswer {
  bool save = false;                // false: cancelled
  std::optional<std::string> file;  // with save: where; none: the file the engine proposed
  bool replace_existing = false;    // a file already at `file` is never replaced
  bool engine_interface = false;    // never shown
};

// The engine proposes a file (WebView2): saved there.
[[nodiscard]] DownloadAnswer to_proposed_file();

// The engine proposes a name (WebKitGTK): a free name in the download
// folder, or cancelled without a folder (none, or one that could not be
// made) or a free name.
[[nodiscard]] DownloadAnswer to_download_folder(const std::optional<std::string>& folder, std::string_view suggested,
                                                const Exists& exists);

}  // namespace talvo::webview::downloads
