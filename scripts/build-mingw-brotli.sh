#!/usr/bin/env bash
# Builds the Brotli decoder for the MinGW-w64 build from Debian's brotli
# source package (Debian ships no Windows build of it).
# Output: build/deps/mingw/{include,lib/libbrotlidec.a}
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$here/build/deps/mingw"
[ -f "$out/lib/libbrotlidec.a" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only brotli >"$work/apt.log" 2>&1 && dpkg-source -x --no-check ./brotli_*.dsc src >/dev/null) || { cat "$work/apt.log" >&2; echo "deps: could not fetch the brotli source package" >&2; exit 1; }
src="$work/src/c"
cc=x86_64-w64-mingw32-gcc-posix
mkdir -p "$work/obj" "$out/lib" "$out/include"
for f in "$src"/common/*.c "$src"/dec/*.c; do
  $cc -O2 -I"$src/include" -c "$f" -o "$work/obj/$(basename "$(dirname "$f")")_$(basename "$f" .c).o"
done
x86_64-w64-mingw32-ar rcs "$out/lib/libbrotlidec.a" "$work"/obj/*.o
cp -r "$src/include/brotli" "$out/include/"
echo "deps: built the MinGW Brotli decoder in $out" >&2
