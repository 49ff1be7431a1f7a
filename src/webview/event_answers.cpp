/*
 * Decides what happens to new windows, page closes and downloads, as plain values that the engine
 * code carries out. The functions keep no state; only to_download_folder looks further, through
 * the caller's exists check.
 */
#include "webview/event_answers.hpp"

#include "url/url.hpp"

namespace talvo::webview {

NewWindowAction new_window_action(const rules::NewWindowRule& rule, std::string_view address,
                                  const rules::WindowFeatures& features) {
  const auto parsed = url::parse(address);
  if (!parsed) return NewWindowAction::refuse;
  const rules::NewWindowAnswer answer = rule ? rule(*parsed, features) : rules::NewWindowAnswer::allow;
  // Any answer other than allow ends as a refusal.
  return answer == rules::NewWindowAnswer::allow ? NewWindowAction::engine_window : NewWindowAction::refuse;
}

PageCloseAction page_close_action(bool web_view_open) {
  return web_view_open ? PageCloseAction::close_web_view : PageCloseAction::nothing;
}

}  // namespace talvo::webview

namespace talvo::webview::downloads {

// Leaves `file` unset, which stands for the engine's own proposal.
DownloadAnswer to_proposed_file() {
  DownloadAnswer answer;
  answer.save = true;
  return answer;
}

DownloadAnswer to_download_folder(const std::optional<std::string>& folder, std::string_view suggested,
                                  const Exists& exists) {
  // A default answer has save false, so the download is cancelled.
  if (!folder) return {};
  auto path = unique_path(*folder, suggested, exists);
  if (!path) return {};
  DownloadAnswer answer;
  answer.save = true;
  answer.file = std::move(path);
  return answer;
}

}  // namespace talvo::webview::downloads
