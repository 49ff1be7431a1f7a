#!/usr/bin/env bash
# Puts the sources of the ada URL library into build/deps/ada, for the URL
# benchmark's baseline (bench/url); they are never part of the source tree.
# Debian has no package of ada itself, but its nodejs source package carries
# ada's release as a component of its own (nodejs_*.orig-ada.tar.xz), which
# apt-get source downloads and checks against the signed source lists that
# scripts/deps.sh sets up. Only that component is kept.
# Output: build/deps/ada/{include,src,VERSION}
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$here/build/deps/ada"
[ -f "$out/src/ada.cpp" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only nodejs >"$work/apt.log" 2>&1) ||
  { cat "$work/apt.log" >&2; echo "deps: could not fetch the nodejs source package" >&2; exit 1; }
component=$(find "$work" -maxdepth 1 -name 'nodejs_*.orig-ada.tar.*' | head -n 1)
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
