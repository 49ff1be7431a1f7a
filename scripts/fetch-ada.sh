#!/usr/bin/env bash
# Puts the sources of the ada URL library into build/deps/ada, for the URL
# benchmark's baseline (bench/url); they are never part of the source tree.
# Debian has no package of ada itself, but its nodejs source package carries
# ada's release as a component of its own (nodejs_*.orig-ada.tar.xz). The
# one of Debian 13 is taken (ada 2.9, the release Node.js 20 bundles; Debian
# 12's carries ada 2.7): apt-get source downloads it with a source list and
# state of its own, made from this machine's Debian archive and key, and
# checks it against the archive's signed lists. The machine's apt setup is
# left as it is, and only the ada component is kept.
# Output: build/deps/ada/{include,src,VERSION}
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$here/build/deps/ada"
release=trixie
[ -f "$out/src/ada.cpp" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The archive (URIs and Signed-By) of this machine's main Debian source.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  archive=$(awk 'BEGIN { RS = "" } !/security/ { print; exit }' /etc/apt/sources.list.d/debian.sources |
    grep -E '^(URIs|Signed-By):')
else
  archive="URIs: $(awk '$1 == "deb" && !/security/ { for (i = 2; i <= NF; ++i) if ($i ~ /:\/\//) { print $i; exit } }' /etc/apt/sources.list)"
fi
grep -q '^URIs: ' <<<"$archive" || { echo "deps: no Debian archive in this machine's apt sources" >&2; exit 1; }
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
printf 'Types: deb-src\n%s\nSuites: %s\nComponents: main\n' "$archive" "$release" >"$work/apt/ada.sources"
apt_options=(-o "Dir::Etc::sourcelist=-" -o "Dir::Etc::sourceparts=$work/apt"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o "APT::Sandbox::User=root")
(apt-get "${apt_options[@]}" update && cd "$work/src" && apt-get "${apt_options[@]}" source --download-only nodejs) \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; echo "deps: could not fetch Debian's nodejs source package" >&2; exit 1; }
component=$(find "$work/src" -maxdepth 1 -name 'nodejs_*.orig-ada.tar.*' | head -n 1)
[ -n "$component" ] || { echo "deps: the nodejs source package has no ada component" >&2; exit 1; }
mkdir -p "$work/x"
tar -xf "$component" -C "$work/x"
src=$(find "$work/x" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -f "$src/src/ada.cpp" ] && [ -f "$src/include/ada.h" ] ||
  { echo "deps: $(basename "$component") does not hold ada's sources" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cp -r "$src/include" "$src/src" "$out/"
cp "$src"/LICENSE-* "$out/" 2>/dev/null || true
basename "$src" >"$out/VERSION"
echo "deps: $(cat "$out/VERSION") sources in $out (from $(basename "$component"))" >&2
