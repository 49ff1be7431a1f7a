#!/usr/bin/env bash
# Builds the Brotli decoder for the MinGW-w64 build from Debian's brotli
# source package (Debian ships no Windows build of it), without the format's
# 122,784-byte static dictionary (BROTLI_EXTERNAL_DICTIONARY_DATA; no
# dictionary is ever attached, so a stream that refers to it fails to
# decode). The same sources with the same setting are built once more for
# this machine: the build decodes every embedded document with that copy and
# fails when one does not decode without the dictionary
# (tools/gen_documents.py).
# Output: build/deps/mingw/{include,lib/libbrotlidec.a} and
#         build/deps/mingw/check/libbrotlidec.so (the machine's copy)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$here/build/deps/mingw"
flags=(-O2 -ffunction-sections -fdata-sections -DBROTLI_EXTERNAL_DICTIONARY_DATA)
# The settings the output was built with: other settings build it again.
settings="brotli decoder: ${flags[*]}"
if [ -f "$out/lib/libbrotlidec.a" ] && [ -f "$out/check/libbrotlidec.so" ] &&
  [ "$(cat "$out/settings.txt" 2>/dev/null)" = "$settings" ]; then
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only brotli >"$work/apt.log" 2>&1 && dpkg-source -x --no-check ./brotli_*.dsc src >/dev/null) || { cat "$work/apt.log" >&2; echo "deps: could not fetch the brotli source package" >&2; exit 1; }
src="$work/src/c"
cc=x86_64-w64-mingw32-gcc-posix
rm -rf "$out"
mkdir -p "$work/obj" "$out/lib" "$out/include" "$out/check"
sources=("$src"/common/*.c "$src"/dec/*.c)
for f in "${sources[@]}"; do
  $cc "${flags[@]}" -I"$src/include" -c "$f" -o "$work/obj/$(basename "$(dirname "$f")")_$(basename "$f" .c).o"
done
x86_64-w64-mingw32-ar rcs "$out/lib/libbrotlidec.a" "$work"/obj/*.o
cp -r "$src/include/brotli" "$out/include/"
gcc "${flags[@]}" -fPIC -shared -I"$src/include" "${sources[@]}" -o "$out/check/libbrotlidec.so"
printf '%s\n' "$settings" >"$out/settings.txt"
echo "deps: built the MinGW Brotli decoder (and its check copy) in $out" >&2
