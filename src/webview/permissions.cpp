#include "webview/permissions.hpp"

#include <algorithm>
#include <array>

namespace talvo::webview::permissions {
namespace {

// The kinds follow what the WebView2 runtime does with a request its host
// leaves unhandled (Microsoft's WebView2 reference: the PermissionRequested
// event, COREWEBVIEW2_PERMISSION_KIND and COREWEBVIEW2_PERMISSION_STATE_DEFAULT,
// "the default browser behavior, which normally prompts users"; and the
// ScreenCaptureStarting event for display capture):
//
//   request (Web API)                 runtime's kind / event        runtime's default   here
//   Notification.requestPermission    NOTIFICATIONS                 prompt              ask
//   geolocation.getCurrentPosition    GEOLOCATION                   prompt              ask
//   getUserMedia video                CAMERA                        prompt              ask
//   getUserMedia audio                MICROPHONE                    prompt              ask
//   getDisplayMedia                   ScreenCaptureStarting         its own picker      ask
//   clipboard.read, readText          CLIPBOARD_READ                prompt              ask
//   requestPointerLock                (no kind)                     granted, no prompt  grant
//   enumerateDevices (labels, ids)    (no kind)                     shown once camera   with capture
//                                                                   or microphone is
//                                                                   granted
//   requestMediaKeySystemAccess       (no kind)                     no prompt           grant
//   requestStorageAccess              (no kind)                     -                   ask
//
// The runtime has no documented default for the storage access of a frame
// of another site; it is put to the user like the kinds the runtime asks
// about (and Block is the prompt's default). A request the host cannot name
// is refused: nobody can answer a question that cannot be put.
constexpr std::array<Kind, 10> table{{
    {Permission::notifications, Rule::ask, "show notifications", "notifications"},
    {Permission::geolocation, Rule::ask, "know your location", "geolocation"},
    {Permission::camera, Rule::ask, "use your camera", "camera"},
    {Permission::microphone, Rule::ask, "use your microphone", "microphone"},
    {Permission::display_capture, Rule::ask, "share your screen", "display-capture"},
    {Permission::clipboard_read, Rule::ask, "see what you copied to the clipboard", "clipboard-read"},
    {Permission::pointer_lock, Rule::grant, "lock and hide your pointer", "pointer-lock"},
    {Permission::device_info, Rule::with_capture, "know your cameras and microphones", ""},
    {Permission::media_key_system, Rule::grant, "play protected content", ""},
    {Permission::website_data_access, Rule::ask, "use its cookies and site data here", "storage-access"},
}};

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].permission) != i) return false;
  }
  return true;
}
static_assert(in_enum_order(), "one row per permission, in the enum's order");

}  // namespace

std::span<const Kind> kinds() noexcept { return table; }

const Kind& kind(Permission permission) noexcept { return table[static_cast<std::size_t>(permission)]; }

std::optional<bool> Answers::answer(const url::Origin& origin, Permission permission) const {
  // An opaque origin matches only itself, so a page of one is asked anew.
  const auto it =
      std::ranges::find_if(entries_, [&](const Entry& e) { return e.permission == permission && e.origin == origin; });
  if (it == entries_.end()) return std::nullopt;
  return it->granted;
}

void Answers::remember(const url::Origin& origin, Permission permission, bool granted) {
  const auto it =
      std::ranges::find_if(entries_, [&](const Entry& e) { return e.permission == permission && e.origin == origin; });
  if (it != entries_.end()) {
    it->granted = granted;
    return;
  }
  entries_.push_back({origin, permission, granted});
}

std::vector<url::Origin> Answers::origins(Permission permission, bool granted) const {
  std::vector<url::Origin> found;
  for (const Entry& e : entries_) {
    if (e.permission == permission && e.granted == granted) found.push_back(e.origin);
  }
  return found;
}

// The answer without asking: the user's, or the kind's own; none when the
// user is still to be asked.
std::optional<bool> Answers::settled(const url::Origin& origin, Permission permission) const {
  if (const auto given = answer(origin, permission)) return given;
  switch (kind(permission).rule) {
    case Rule::grant:
      return true;
    case Rule::refuse:
      return false;
    case Rule::with_capture:
      return answer(origin, Permission::camera).value_or(false) ||
             answer(origin, Permission::microphone).value_or(false);
    case Rule::ask:
      break;
  }
  return std::nullopt;
}

Decision Answers::decide(const url::Origin& origin, std::span<const Permission> request) const {
  if (request.empty()) return {Verdict::refuse, {}};
  Decision decision{Verdict::grant, {}};
  for (const Permission p : request) {
    const std::optional<bool> answer = settled(origin, p);
    if (answer == false) return {Verdict::refuse, {}};
    if (!answer && std::ranges::find(decision.to_ask, p) == decision.to_ask.end()) decision.to_ask.push_back(p);
  }
  if (!decision.to_ask.empty()) decision.verdict = Verdict::ask;
  return decision;
}

std::optional<QueryState> Answers::query(const url::Origin& origin, std::string_view name) const {
  const auto row = std::ranges::find_if(table, [&](const Kind& k) { return !name.empty() && k.query_name == name; });
  if (row == table.end()) return std::nullopt;
  const std::optional<bool> answer = settled(origin, row->permission);
  if (!answer) return QueryState::prompt;
  return *answer ? QueryState::granted : QueryState::denied;
}

std::string question(const url::Origin& origin, std::span<const Permission> request) {
  std::string text = origin.is_opaque() ? "This page" : origin.serialize();
  text += " wants to ";
  for (std::size_t i = 0; i < request.size(); ++i) {
    if (i > 0) text += i + 1 == request.size() ? " and " : ", ";
    text += kind(request[i]).phrase;
  }
  text += '.';
  return text;
}

}  // namespace talvo::webview::permissions
