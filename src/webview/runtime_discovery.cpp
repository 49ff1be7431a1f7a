/*
 * Turns overrides, policy values and version strings into the choices and paths that locate a
 * WebView2 runtime: which channels to try and in what order, whether a version is new enough, and
 * where a folder's executable and client DLL lie. The functions work only on the text they are
 * given, so the caller reads the environment and policies beforehand and checks the disk
 * afterwards. A channel's enum value ties the parts together, as its index in the id and suffix
 * tables and as its bit in a release channel set.
 */
#include "webview/runtime_discovery.hpp"

#include <algorithm>

namespace talvo::webview::runtime {
namespace {

constexpr std::size_t channel_index(Channel channel) { return static_cast<std::size_t>(channel); }

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "1" (a DWORD policy arrives here as its decimal text) asks for the least
// stable channel first; every other value keeps the default order.
bool asks_least_stable(std::wstring_view value) { return value == L"1"; }

std::wstring_view trim_spaces(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

// Digits only, with no sign or space. Nine digits at most keep the value (up to 999999999) within
// 32 bits, so the multiplication cannot wrap.
std::optional<std::uint32_t> parse_number(std::wstring_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - L'0');
  }
  return value;
}

}  // namespace

std::wstring_view channel_client_id(Channel channel) {
  // Rows follow the values of Channel; reordering the enum alone would silently pair a channel
  // with another's id.
  static constexpr std::array<std::wstring_view, 4> ids{
      L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
      L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}"};
  return ids[channel_index(channel)];
}

std::wstring_view channel_suffix(Channel channel) {
  static constexpr std::array<std::wstring_view, 4> names{L"", L"beta", L"dev", L"canary"};
  return names[channel_index(channel)];
}

std::uint32_t channel_bit(Channel channel) { return std::uint32_t{1} << channel_index(channel); }

std::uint32_t parse_release_channel_list(std::wstring_view text) {
  std::uint32_t set = 0;
  while (true) {
    const std::size_t comma = text.find(L',');
    const auto number = parse_number(trim_spaces(text.substr(0, comma)));
    // "0, 2" sets bits 0 and 2, giving 5. An entry that is empty, not a number or out of range
    // adds release_channel_stable instead, and the range test also bounds the shift.
    set |= number && *number < channels_most_stable_first.size() ? std::uint32_t{1} << *number
                                                                  : release_channel_stable;
    if (comma == std::wstring_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return set;
}

std::vector<Channel> channel_order(const Overrides& overrides, const ChannelOptions& options) {
  bool least_stable_first = options.search_kind.value_or(0) == 1;
  // An override that is present decides even when its value is not "1": a search kind of "0"
  // brings back the default order though the options ask for 1, and the preference is then not
  // looked at.
  if (overrides.channel_search_kind) {
    least_stable_first = asks_least_stable(*overrides.channel_search_kind);
  } else if (overrides.release_channel_preference) {
    least_stable_first = asks_least_stable(*overrides.release_channel_preference);
  }
  std::uint32_t set = options.release_channels.value_or(all_release_channels);
  // The override's list replaces the options' set; the two are not combined.
  if (overrides.release_channels) set = parse_release_channel_list(*overrides.release_channels);

  std::vector<Channel> order;
  for (Channel channel : channels_most_stable_first) {
    if (set & channel_bit(channel)) order.push_back(channel);
  }
  if (least_stable_first) std::reverse(order.begin(), order.end());
  return order;
}

std::optional<std::wstring> pick_override(const std::optional<std::wstring>& environment,
                                          const std::vector<std::optional<std::wstring>>& policy_values) {
  // An empty variable is how a user clears a setting in a shell: it is unset.
  if (environment && !environment->empty()) return environment;
  // The first value that is neither missing nor empty wins, so the order of the list is its
  // precedence.
  for (const auto& value : policy_values) {
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

// Names run from the most specific to the catch-all "*", which suits the first-match rule of
// pick_override.
std::vector<std::wstring> policy_value_names(std::wstring_view app_user_model_id, std::wstring_view exe_name) {
  std::vector<std::wstring> names;
  if (!app_user_model_id.empty()) names.emplace_back(app_user_model_id);
  if (!exe_name.empty()) names.emplace_back(exe_name);
  names.emplace_back(L"*");
  return names;
}

std::optional<Version> parse_version(std::wstring_view text) {
  Version version;
  for (std::size_t i = 0; i < version.parts.size(); ++i) {
    const std::size_t dot = text.find(L'.');
    const bool last = i + 1 == version.parts.size();
    // A dot must follow each part but the last, and none may follow the last, so too few and too
    // many parts both fail.
    if (last != (dot == std::wstring_view::npos)) return std::nullopt;
    const auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    version.parts[i] = *number;
    if (!last) text.remove_prefix(dot + 1);
  }
  return version;
}

std::wstring append_browser_arguments(std::wstring_view own, std::wstring_view override_arguments) {
  own = trim_spaces(own);
  override_arguments = trim_spaces(override_arguments);
  std::wstring text(own);
  if (!text.empty() && !override_arguments.empty()) text += L' ';
  text += override_arguments;
  return text;
}

bool meets_minimum_version(std::wstring_view version_text) {
  const auto version = parse_version(version_text.substr(0, version_text.find(L' ')));
  return !version || *version >= minimum_runtime_version;
}

std::wstring_view folder_version(std::wstring_view folder) {
  while (!folder.empty() && is_separator(folder.back())) folder.remove_suffix(1);
  const auto last = std::find_if(folder.rbegin(), folder.rend(), is_separator);
  return folder.substr(static_cast<std::size_t>(folder.rend() - last));
}

std::wstring version_text(std::wstring_view version, Channel channel) {
  std::wstring text(version);
  if (channel != Channel::stable) {
    text += L' ';
    text += channel_suffix(channel);
  }
  return text;
}

std::wstring_view arch_folder(Arch arch) {
  switch (arch) {
    case Arch::x86: return L"x86";
    case Arch::arm64: return L"arm64";
    case Arch::x64: break;
  }
  return L"x64";
}

std::wstring client_dll_path(std::wstring_view folder, Arch arch) {
  std::wstring path(folder);
  if (!path.empty() && !is_separator(path.back())) path += L'\\';
  path += L"EBWebView\\";
  path += arch_folder(arch);
  path += L"\\EmbeddedBrowserWebView.dll";
  return path;
}

std::array<std::wstring, 2> runtime_files(std::wstring_view folder, Arch arch) {
  std::wstring executable(folder);
  if (!executable.empty() && !is_separator(executable.back())) executable += L'\\';
  executable += L"msedgewebview2.exe";
  return {std::move(executable), client_dll_path(folder, arch)};
}

// A drive letter with colon and separator, or two leading separators, leaves the folder as it is;
// "runtime" with "C:\App" becomes "C:\App\runtime".
std::wstring resolve_browser_folder(std::wstring_view folder, std::wstring_view exe_folder) {
  const bool drive = folder.size() >= 3 && folder[1] == L':' && is_separator(folder[2]) &&
                     ((folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z'));
  const bool unc = folder.size() >= 2 && is_separator(folder[0]) && is_separator(folder[1]);
  if (drive || unc) return std::wstring(folder);
  std::wstring path(exe_folder);
  if (!path.empty() && !is_separator(path.back())) path += L'\\';
  path += folder;
  return path;
}

bool is_browser_installation(std::wstring_view folder) {
  constexpr std::wstring_view marker = L"\\edge\\application\\";
  // Compared with a final separator, so that a folder named by the marker
  // itself ("...\Edge\Application") counts too.
  std::wstring text(folder);
  text += L'\\';
  // Folds slashes and ASCII case, so "D:/Edge/Application" matches. The marker's leading separator
  // keeps "D:\MyEdge\Application" from matching.
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text.find(marker) != std::wstring::npos;
}

}  // namespace talvo::webview::runtime
