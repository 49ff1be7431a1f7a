#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Safe to run again: packages already present are skipped, and the MinGW
# Brotli decoder is rebuilt only when its output is missing.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # build, test, bench
  cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # libraries of the portable code
  libbrotli-dev brotli nlohmann-json3-dev libicu-dev
  # Windows build and run
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  wine wine64 xvfb xauth xdotool x11-utils imagemagick
  # the Linux build's end-to-end tests in its real engine (with the session
  # bus and python3-xlib below): a namespace's own loopback, the CA bundle
  iproute2 util-linux ca-certificates
  # packaging
  osslsigncode openssl python3-pefile librsvg2-bin icnsutils zlib1g-dev
  # the packages a user installs: MSI and zip, Debian package and its checks
  wixl msitools zip lintian appstream desktop-file-utils
  # fuzzing and static checks
  clang-19 libclang-rt-19-dev clang-tidy-19
  # the real browser engine for the page bridge scripts
  chromium
  # the Linux program: GTK 3 and the web engine (with its sandbox), and its
  # headless run (session bus, closing the window like a user)
  libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev bubblewrap xdg-dbus-proxy dbus-daemon python3-xlib
  # its spell checking (the engine's enchant reads hunspell dictionaries),
  # and its accessibility tree as a screen reader reads it (AT-SPI)
  hunspell-en-us at-spi2-core gir1.2-atspi-2.0 python3-gi
  # source packages
  dpkg-dev
)

sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js may come from elsewhere with its own npm; Debian's npm only where none is there.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

# Debian's source packages are needed for the MinGW build of the Brotli decoder.
src_list=/etc/apt/sources.list.d/talvo-deb-src.sources

if [ ${#missing[@]} -gt 0 ] || [ ! -f "$src_list" ]; then
  if [ ! -f "$src_list" ]; then
    # The same archives as the binary packages, as source lists.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      # (the security archive serves no sources here: main archive only)
      awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/' /etc/apt/sources.list.d/debian.sources |
        sed -E 's/^Types:.*/Types: deb-src/' | sudo_ tee "$src_list" >/dev/null
    else
      grep -E '^deb ' /etc/apt/sources.list | grep -v security | sed -E 's/^deb /deb-src /' |
        sudo_ tee "${src_list%.sources}.list" >/dev/null
      sudo_ touch "$src_list"
    fi
  fi
  echo "deps: installing ${missing[*]:-(source lists only)}" >&2
  sudo_ apt-get update -q >/dev/null
  if [ ${#missing[@]} -gt 0 ]; then
    sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

"$here/scripts/build-mingw-brotli.sh"
