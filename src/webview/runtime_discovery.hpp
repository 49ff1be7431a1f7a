// Finding an installed WebView2 runtime without Microsoft's loader DLL: the
// decisions only (which channels in which order, which override wins, which
// versions count, where the runtime's DLL lies). The registry, the
// environment and the file system are read by the Windows layer
// (webview/webview2/builtin_loader.cpp), which hands the values in here.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvo::webview::runtime {

// The runtime's release channels, most stable first.
enum class Channel : std::uint8_t { stable, beta, dev, canary };
inline constexpr std::array<Channel, 4> channels_most_stable_first{Channel::stable, Channel::beta, Channel::dev,
                                                                   Channel::canary};

// The updater's client id of the channel, as it appears in the registry key
// Software\Microsoft\EdgeUpdate\ClientState\{...}.
std::wstring_view channel_client_id(Channel channel);
// The suffix of the version text: empty for the stable runtime, else the
// channel's lower-case name ("beta", "dev", "canary").
std::wstring_view channel_suffix(Channel channel);

// Bits of a release-channel set, as the environment options' ReleaseChannels
// property carries them.
inline constexpr std::uint32_t release_channel_stable = 0x1;
inline constexpr std::uint32_t release_channel_beta = 0x2;
inline constexpr std::uint32_t release_channel_dev = 0x4;
inline constexpr std::uint32_t release_channel_canary = 0x8;
inline constexpr std::uint32_t all_release_channels = 0xF;
std::uint32_t channel_bit(Channel channel);

// The override values found outside the program (environment variables and
// policies), each as text; nullopt where nothing was set.
struct Overrides {
  std::optional<std::wstring> browser_folder;
  std::optional<std::wstring> user_data_folder;
  std::optional<std::wstring> release_channel_preference;  // "1" = least stable first
  std::optional<std::wstring> channel_search_kind;         // "1" = least stable first
  std::optional<std::wstring> release_channels;            // "0,2": stable and dev
  std::optional<std::wstring> additional_browser_arguments;  // appended to the program's own
};

// What the program's environment options ask for (their seventh interface);
// nullopt where the options do not say.
struct ChannelOptions {
  std::optional<std::int32_t> search_kind;  // 0 most stable first, 1 least stable first
  std::optional<std::uint32_t> release_channels;
};

// The set of a WEBVIEW2_RELEASE_CHANNELS text: comma-separated channel
// numbers (0 stable, 1 beta, 2 dev, 3 canary); an entry that is no such
// number counts as stable.
std::uint32_t parse_release_channel_list(std::wstring_view text);

// The channels to search, in order: an override's search kind or channel
// preference before the options' search kind; an override's channel list
// before the options' release channels. An empty set searches nothing.
std::vector<Channel> channel_order(const Overrides& overrides, const ChannelOptions& options);

// The override of one setting: a non-empty environment variable wins, then
// the policy values in the order given (see policy_value_names); empty
// values count as unset.
std::optional<std::wstring> pick_override(const std::optional<std::wstring>& environment,
                                          const std::vector<std::optional<std::wstring>>& policy_values);
// The value names under which a policy may name this program, in the order
// they are tried (each under the machine's policies before the user's):
// its application user model id, its executable's file name, then "*".
std::vector<std::wstring> policy_value_names(std::wstring_view app_user_model_id, std::wstring_view exe_name);

// The browser arguments the runtime is given: the program's own, then
// those of an override (environment or policy), which are appended and
// never replace them; one space between the two.
std::wstring append_browser_arguments(std::wstring_view own, std::wstring_view override_arguments);

// A four-part runtime version "major.minor.build.patch".
struct Version {
  std::array<std::uint32_t, 4> parts{};
  auto operator<=>(const Version&) const = default;
};
// Exactly four decimal numbers separated by dots; anything else is nullopt.
std::optional<Version> parse_version(std::wstring_view text);

// The oldest runtime this program accepts: 92.0.902.49. Of the interfaces
// the creation cannot do without (the environment, the controller, the core
// web view, its settings and ICoreWebView2_4), ICoreWebView2_4 is the
// newest: its add_DownloadStarting (with the download event's arguments
// and operation) is the one way the download listener is registered, and a
// runtime without it fails the creation. It arrived in SDK 1.0.902.49,
// whose runtime is 92.0.902.49 (an SDK release asks for the runtime of its
// own build number or later). Everything newer the creation uses (the later
// environment, controller, settings and core web view interfaces) is asked
// for one by one and skipped when absent. An older runtime is treated as
// missing, so its user sees the missing-runtime dialog rather than a
// creation that fails part-way.
inline constexpr Version minimum_runtime_version{{92, 0, 902, 49}};

// Whether a version text as the version query answers it ("143.0.3650.58",
// or with a channel suffix "... beta") names a runtime at or above the
// minimum. A text that is no four-part version is left to the runtime to
// judge (true).
bool meets_minimum_version(std::wstring_view version_text);

// The version folder's last component (the registry names the folder
// "...\Application\120.0.2210.91"); trailing separators are ignored.
std::wstring_view folder_version(std::wstring_view folder);
// The text the version query answers: the version, then a space and the
// channel's suffix for every channel but the stable one.
std::wstring version_text(std::wstring_view version, Channel channel);

// The processor architecture folder of the runtime DLL for this process.
enum class Arch : std::uint8_t { x64, x86, arm64 };
std::wstring_view arch_folder(Arch arch);
// FOLDER\EBWebView\<arch>\EmbeddedBrowserWebView.dll; one separator is added
// only when the folder does not end in one.
std::wstring client_dll_path(std::wstring_view folder, Arch arch);

// The files a version folder must hold to count as a runtime: the
// browser's executable (FOLDER\msedgewebview2.exe) and the runtime DLL.
// An updater that removes an old version may leave the folder half empty;
// such a folder is not a runtime.
std::array<std::wstring, 2> runtime_files(std::wstring_view folder, Arch arch);

// A browser folder as given (argument or override) made absolute: "X:\..."
// and "\\..." stand as they are, anything else is relative to the
// executable's folder.
std::wstring resolve_browser_folder(std::wstring_view folder, std::wstring_view exe_folder);

// Whether a fixed-version folder lies inside a browser's own installation
// ("...\Edge\Application\...", either separator, any case): such a
// folder is refused as a fixed runtime (ERROR_NOT_SUPPORTED), as documented.
bool is_browser_installation(std::wstring_view folder);

}  // namespace talvo::webview::runtime
