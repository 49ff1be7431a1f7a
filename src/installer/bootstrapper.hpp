// What the installer knows about Microsoft's Evergreen WebView2 runtime
// bootstrapper: where it is fetched from, how it is run, whose signature it
// must carry, and the names the installer gives to what it writes. The
// Windows layer (win32/) only carries these out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace talvo::installer {

// Microsoft's fixed link to the current Evergreen bootstrapper, and the
// arguments Microsoft documents for a silent installation.
inline constexpr std::wstring_view bootstrapper_link = L"https://go.microsoft.com/fwlink/p/?LinkId=2124703";
inline constexpr std::wstring_view bootstrapper_arguments = L"/silent /install";
// The bootstrapper runs only when the common name of its Authenticode
// signer is exactly this.
inline constexpr std::wstring_view bootstrapper_signer = L"Microsoft Corporation";
inline constexpr std::wstring_view bootstrapper_file_name = L"MicrosoftEdgeWebview2Setup.exe";
// The bootstrapper is about 2 MB; anything far larger is not it.
inline constexpr std::uint64_t bootstrapper_max_bytes = 32ULL * 1024 * 1024;
// How long the installer waits for the bootstrapper, which downloads and
// installs the whole runtime.
inline constexpr std::uint32_t bootstrapper_wait_ms = 30U * 60 * 1000;

// The command line that runs the file at `path` with the silent arguments:
// the path in quotes first (so that a space in it cannot split it), then the
// arguments. nullopt for a path that cannot be quoted (a quote in it) or is
// not absolute.
std::optional<std::wstring> bootstrapper_command_line(std::wstring_view path);

// The name of the installer's own folder for the download: a fixed prefix
// and the random bytes in hexadecimal, so that no folder left by anyone else
// is reused.
std::wstring download_folder_name(std::span<const std::uint8_t> random_bytes);

}  // namespace talvo::installer
