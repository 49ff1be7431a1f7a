#!/usr/bin/env bash
# Makes the Windows packages of one build: the per-user installer
# (NAME-VERSION-ARCH.msi, wixl, with the custom action DLL that brings the
# WebView2 runtime) and the portable zip (NAME-VERSION-ARCH.zip: the
# executable and a short text). When the publisher's certificate is given
# (the settings of sign.sh), the executable and the DLL are signed before
# they go into a package, and the installer itself after it is made.
#
# Every time stamp in them (the files' in the installer's cabinet and in the
# zip, the installer's summary) is the release date's midnight (UTC), so
# that the same build makes the same bytes.
#
#   make_packages.sh --wxs FILE --exe FILE --runtime-setup FILE --icon FILE --readme FILE
#                    --name NAME --version VERSION --arch ARCH --product TEXT
#                    --release-date YYYY-MM-DD --out DIR
set -euo pipefail

fail() { echo "make_packages.sh: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || fail "missing value for $1"
  case $1 in
    --wxs) wxs=$2 ;; --exe) exe=$2 ;; --runtime-setup) runtime_setup=$2 ;; --icon) icon=$2 ;; --readme) readme=$2 ;;
    --name) name=$2 ;; --version) version=$2 ;; --arch) arch=$2 ;; --product) product=$2 ;;
    --release-date) release_date=$2 ;;
    --out) out=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
for v in wxs exe runtime_setup icon readme name version arch product release_date out; do
  [ -n "${!v:-}" ] || fail "--${v//_/-} is required"
done
for f in "$wxs" "$exe" "$runtime_setup" "$icon" "$readme"; do [ -f "$f" ] || fail "no such file: $f"; done
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version is not major.minor.patch"
epoch=$(date -u -d "$release_date" +%s 2>/dev/null) && [[ $release_date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "release date $release_date is not YYYY-MM-DD"
command -v wixl >/dev/null || fail "wixl is missing (Debian package wixl)"
command -v msibuild >/dev/null || fail "msibuild is missing (Debian package msitools)"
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
cp "$runtime_setup" "$stage/talvo-runtime-setup.dll"
cp "$icon" "$stage/program.ico"
cp "$wxs" "$stage/package.wxs"
if $signing; then
  for f in talvo-desktop.exe talvo-runtime-setup.dll; do
    bash "$here/../sign.sh" --name "$product" "$stage/$f" "$stage/$f"
  done
fi

touch -d "@$epoch" "$stage"/*
# The product code is a name-based UUID (RFC 9562, SHA-1) of the version and
# of what the package holds, and so is the package code: the same build
# gives the same codes, so installing it again is a repair of the one
# product; another build of the same version has other codes, and its
# upgrade row (below) replaces the first. (One product code for two
# different packages would leave the first build in place, or be refused by
# Windows Installer as "another version of this product".)
codes=$(cd "$stage" && /usr/bin/python3 - "$version" <<'PY'
import hashlib, sys, uuid
h = hashlib.sha256(sys.argv[1].encode())
for name in ("package.wxs", "talvo-desktop.exe", "talvo-runtime-setup.dll", "program.ico"):
    h.update(b"\0" + name.encode() + b"\0" + hashlib.sha256(open(name, "rb").read()).digest())
upgrade = uuid.UUID(open("package.wxs", encoding="utf-8").read().split('UpgradeCode="', 1)[1].split('"', 1)[0])
for kind in ("product", "package"):
    print(str(uuid.uuid5(upgrade, kind + " " + h.hexdigest())).upper())
PY
) || fail "no product code"
product_code=$(sed -n 1p <<<"$codes")
package_code=$(sed -n 2p <<<"$codes")

base=$name-$version-$arch
(cd "$stage" && wixl --arch "$arch" -D "Version=$version" -D "ProductCode=$product_code" -o "$base.msi" package.wxs) ||
  fail "wixl could not make the installer"
# wixl's upgrade row stops below the package's own version; it is made to
# include it (msidbUpgradeAttributesVersionMaxInclusive, 0x200), so that a
# rebuild of one version replaces the installed one instead of standing
# beside it.
(cd "$stage" && msiinfo export "$base.msi" Upgrade > Upgrade.idt &&
  /usr/bin/python3 - Upgrade.idt <<'PY' && msibuild "$base.msi" -i Upgrade.idt
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8", newline="").read()
lines, done = text.split("\n"), 0
for i, line in enumerate(lines):
    fields = line.split("\t")
    if i >= 3 and len(fields) == 7 and fields[6].rstrip("\r") == "WIX_UPGRADE_DETECTED":
        fields[4] = str(int(fields[4]) | 0x200)
        lines[i], done = "\t".join(fields), done + 1
open(path, "w", encoding="utf-8", newline="").write("\n".join(lines))
sys.exit(0 if done == 1 else "no single upgrade row")
PY
) || fail "the installer's upgrade row could not be set"
# wixl writes a random package code; the summary's other fields stay as it
# wrote them.
summary=$(msiinfo suminfo "$stage/$base.msi")
subject=$(sed -n 's/^Subject: //p' <<<"$summary")
author=$(sed -n 's/^Author: //p' <<<"$summary")
template=$(sed -n 's/^Template: //p' <<<"$summary")
msibuild "$stage/$base.msi" -s "$subject" "$author" "$template" "{$package_code}" ||
  fail "the installer's package code could not be set"
# wixl dates the summary (created, last saved) when it runs.
/usr/bin/python3 - "$stage/$base.msi" "$epoch" <<'PY' || fail "the installer's dates could not be set"
import re, struct, sys
path, epoch = sys.argv[1], int(sys.argv[2])
data = open(path, "rb").read()
# Two VT_FILETIME values (type 64) side by side, as wixl writes them.
found = list(re.finditer(rb"\x40\x00\x00\x00(.{8})\x40\x00\x00\x00\1", data, re.DOTALL))
if len(found) != 1:
    sys.exit(f"{len(found)} places of the summary's dates")
stamp = struct.pack("<Q", (epoch + 11644473600) * 10_000_000)  # 100 ns since 1601
start = found[0].start()
data = data[:start] + b"\x40\0\0\0" + stamp + b"\x40\0\0\0" + stamp + data[found[0].end():]
open(path, "wb").write(data)
PY
if $signing; then
  bash "$here/../sign.sh" --name "$product" "$stage/$base.msi" "$stage/$base.msi"
fi

mkdir "$stage/zip"
cp "$stage/talvo-desktop.exe" "$stage/zip/talvo-desktop.exe"
# Windows users open the text with Notepad: CRLF line ends.
sed 's/$/\r/' "$readme" > "$stage/zip/README.txt"
touch -d "@$epoch" "$stage/zip"/*
(cd "$stage/zip" && zip -q -X "$stage/$base.zip" talvo-desktop.exe README.txt) || fail "zip failed"

mv -f "$stage/$base.msi" "$out/$base.msi"
mv -f "$stage/$base.zip" "$out/$base.zip"
echo "$out/$base.msi"
echo "$out/$base.zip"
