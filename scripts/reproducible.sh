#!/usr/bin/env bash
# Builds talvo-desktop.exe and the Windows packages (installer and zip)
# twice from the repository's current files, in two fresh folders at
# different paths, and compares each pair of files byte for byte.
# Exit code 0 when they are the same; the differing offsets otherwise.
#   Usage: scripts/reproducible.sh [JOBS-PER-BUILD]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${1:-3}
deps=$here/build/deps/mingw
[ -f "$deps/lib/libbrotlidec.a" ] || { echo "no MinGW Brotli decoder in $deps: run scripts/deps.sh" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {
  local tree=$1
  mkdir -p "$tree/src/build/deps"
  # The tracked files as they are now (committed or not), nothing else.
  (cd "$here" && git ls-files -z --cached | tar --null -T - -cf -) | tar -xf - -C "$tree/src"
  cp -a "$deps" "$tree/src/build/deps/"
  cmake -S "$tree/src" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVO_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$tree/src/cmake/mingw-w64-x86_64.cmake" >"$tree/configure.log" 2>&1 ||
    { cat "$tree/configure.log" >&2; return 1; }
  cmake --build "$tree/build" --target package -j "$jobs" >"$tree/build.log" 2>&1 ||
    { tail -n 40 "$tree/build.log" >&2; return 1; }
}

# Different depths and names: an absolute path anywhere in the file shows.
build "$work/one" & first=$!
build "$work/second-tree/deeper" & second=$!
wait "$first"
wait "$second"

status=0
for file in src/talvo-desktop.exe package/talvo-desktop-*-x64.msi package/talvo-desktop-*-x64.zip; do
  a=$(echo "$work"/one/build/$file)
  b=$(echo "$work"/second-tree/deeper/build/$file)
  if cmp -s "$a" "$b"; then
    echo "reproducible: both builds' $(basename "$a") are the same $(stat -c %s "$a") bytes"
  else
    echo "not reproducible: the two builds' $(basename "$a") differ" >&2
    cmp -l "$a" "$b" | head -n 20 >&2 || true
    status=1
  fi
done
exit "$status"
