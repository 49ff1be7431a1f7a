#!/usr/bin/env bash
# Makes the Windows packages of one build: the per-user installer
# (NAME-VERSION-ARCH.msi, wixl) and the portable zip (NAME-VERSION-ARCH.zip:
# the executable and a short text). When the publisher's certificate is
# given (the settings of sign.sh), the executable is signed before it goes
# into either package, and the installer itself after it is made.
#
#   make_packages.sh --wxs FILE --exe FILE --icon FILE --readme FILE
#                    --name NAME --version VERSION --arch ARCH --product TEXT --out DIR
set -euo pipefail

fail() { echo "make_packages.sh: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || fail "missing value for $1"
  case $1 in
    --wxs) wxs=$2 ;; --exe) exe=$2 ;; --icon) icon=$2 ;; --readme) readme=$2 ;;
    --name) name=$2 ;; --version) version=$2 ;; --arch) arch=$2 ;; --product) product=$2 ;;
    --out) out=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
for v in wxs exe icon readme name version arch product out; do
  [ -n "${!v:-}" ] || fail "--$v is required"
done
for f in "$wxs" "$exe" "$icon" "$readme"; do [ -f "$f" ] || fail "no such file: $f"; done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version is not major.minor.patch"
command -v wixl >/dev/null || fail "wixl is missing (Debian package wixl)"
command -v zip >/dev/null || fail "zip is missing"

signing=false
if [ -n "${TALVO_SIGN_PKCS12:-}" ] || { [ -n "${TALVO_SIGN_CERT:-}" ] && [ -n "${TALVO_SIGN_KEY:-}" ]; }; then
  signing=true
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# wixl looks for the sources in the folder it runs in.
cp "$exe" "$stage/talvo-desktop.exe"
cp "$icon" "$stage/program.ico"
cp "$wxs" "$stage/package.wxs"
if $signing; then
  bash "$here/../sign.sh" --name "$product" "$stage/talvo-desktop.exe" "$stage/talvo-desktop.exe"
fi

base=$name-$version-$arch
(cd "$stage" && wixl --arch "$arch" -D "Version=$version" -o "$base.msi" package.wxs) ||
  fail "wixl could not make the installer"
if $signing; then
  bash "$here/../sign.sh" --name "$product" "$stage/$base.msi" "$stage/$base.msi"
fi

mkdir "$stage/zip"
cp "$stage/talvo-desktop.exe" "$stage/zip/talvo-desktop.exe"
# Windows users open the text with Notepad: CRLF line ends.
sed 's/$/\r/' "$readme" > "$stage/zip/README.txt"
(cd "$stage/zip" && zip -q -X "$stage/$base.zip" talvo-desktop.exe README.txt) || fail "zip failed"

mv -f "$stage/$base.msi" "$out/$base.msi"
mv -f "$stage/$base.zip" "$out/$base.zip"
echo "$out/$base.msi"
echo "$out/$base.zip"
