// What a web view does with a page's permission requests (notifications,
// camera, microphone, location and the rest an engine raises): which kinds
// are put to the user and which are answered without asking, the answers
// the user gave for the rest of the run, the question the prompt asks, and
// the state the Permissions API reports. An engine host maps its requests
// to these kinds, asks here and carries the answer out; nothing is kept on
// disk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "url/origin.hpp"

namespace talvo::webview::permissions {

enum class Permission : std::uint8_t {
  notifications,
  geolocation,
  camera,
  microphone,
  display_capture,
  clipboard_read,
  pointer_lock,
  device_info,  // the names and identifiers of the cameras and microphones
  media_key_system,
  website_data_access,
};

// What a request of a kind gets before the user has answered it for the
// requesting origin.
enum class Rule : std::uint8_t {
  ask,
  grant,
  refuse,
  // Granted while the origin holds the camera or the microphone, refused
  // otherwise; never asked by itself.
  with_capture,
};

struct Kind {
  Permission permission;
  Rule rule;
  // How the prompt names what is asked: "<origin> wants to <phrase>".
  std::string_view phrase;
  // The permission's name in the Permissions API (navigator.permissions
  // .query), or empty for none.
  std::string_view query_name;
};

// One row per permission, in the enum's order.
[[nodiscard]] std::span<const Kind> kinds() noexcept;
[[nodiscard]] const Kind& kind(Permission permission) noexcept;

enum class Verdict : std::uint8_t { grant, refuse, ask };

struct Decision {
  Verdict verdict = Verdict::refuse;
  std::vector<Permission> to_ask;  // with ask: the kinds the prompt names
  friend bool operator==(const Decision&, const Decision&) = default;
};

// The state navigator.permissions.query reports.
enum class QueryState : std::uint8_t { granted, denied, prompt };

// The user's answers of this run, per origin and permission.
class Answers {
 public:
  [[nodiscard]] std::optional<bool> answer(const url::Origin& origin, Permission permission) const;
  // A later answer for the same origin and permission replaces the earlier.
  void remember(const url::Origin& origin, Permission permission, bool granted);
  // The origins the user granted (or refused) `permission`, in answer order.
  [[nodiscard]] std::vector<url::Origin> origins(Permission permission, bool granted) const;

  // One request may ask for several kinds at once (camera and microphone):
  // it is granted when every kind is, refused when any kind is, and asked
  // for the kinds nobody has answered yet otherwise. A request of no kind
  // the host could name is refused.
  [[nodiscard]] Decision decide(const url::Origin& origin, std::span<const Permission> request) const;

  // The state of the permission named `name` (Permissions API names); none
  // for a name of no kind here (the engine's own answer stands).
  [[nodiscard]] std::optional<QueryState> query(const url::Origin& origin, std::string_view name) const;

 private:
  [[nodiscard]] std::optional<bool> settled(const url::Origin& origin, Permission permission) const;

  struct Entry {
    url::Origin origin;
    Permission permission;
    bool granted;
  };
  std::vector<Entry> entries_;
};

// The prompt's words around the question.
inline constexpr std::string_view prompt_title = "Permission request";
inline constexpr std::string_view prompt_note = "Your answer holds until the app is closed.";
inline constexpr std::string_view allow_label = "_Allow";  // "_": the key that goes with Alt
inline constexpr std::string_view block_label = "_Block";  // the prompt's default

// The prompt's question: "https://host wants to use your camera and use
// your microphone." An opaque origin is "This page".
[[nodiscard]] std::string question(const url::Origin& origin, std::span<const Permission> request);

}  // namespace talvo::webview::permissions
