#!/usr/bin/env bash
# Makes the Debian package of the Linux build: NAME_VERSION_ARCH.deb with
# the stripped program in /usr/bin, the desktop entry and the AppStream
# metadata named after the identifier, the icons in the hicolor theme and
# the documentation lintian asks for. The dependencies are computed from
# the program's shared libraries (dpkg-shlibdeps), and a spell-checking
# dictionary.
#
#   make_deb.sh --binary FILE --name NAME --version VERSION --identifier ID
#               --summary TEXT --maintainer "NAME <MAIL>" --release-date YYYY-MM-DD
#               --desktop FILE --metainfo FILE --copyright FILE --manpage FILE --icons DIR --out DIR
set -euo pipefail

fail() { echo "make_deb.sh: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || fail "missing value for $1"
  case $1 in
    --binary) binary=$2 ;; --name) name=$2 ;; --version) version=$2 ;; --identifier) identifier=$2 ;;
    --summary) summary=$2 ;; --maintainer) maintainer=$2 ;; --release-date) release_date=$2 ;;
    --desktop) desktop=$2 ;; --metainfo) metainfo=$2 ;; --copyright) copyright=$2 ;; --manpage) manpage=$2 ;; --icons) icons=$2 ;;
    --out) out=$2 ;;
    *) fail "unknown option $1" ;;
  esac
  shift 2
done
for v in binary name version identifier summary maintainer release_date desktop metainfo copyright manpage icons out; do
  [ -n "${!v:-}" ] || fail "--${v//_/-} is required"
done
for f in "$binary" "$desktop" "$metainfo" "$copyright" "$manpage" "$icons/32x32.png" "$icons/128x128.png" \
         "$icons/icon.svg" "$icons/icon.ico"; do
  [ -f "$f" ] || fail "no such file: $f"
done
for tool in dpkg-deb dpkg-shlibdeps; do command -v "$tool" >/dev/null || fail "$tool is missing (dpkg-dev)"; done

arch=$(dpkg --print-architecture)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
doc=$root/usr/share/doc/$name
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/metainfo" "$doc"
install -m 0755 "$binary" "$root/usr/bin/$name"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/$name"
install -m 0644 "$desktop" "$root/usr/share/applications/$identifier.desktop"
install -m 0644 "$metainfo" "$root/usr/share/metainfo/$identifier.metainfo.xml"
install -m 0644 "$copyright" "$doc/copyright"
install -d "$root/usr/share/man/man1"
gzip -9n < "$manpage" > "$root/usr/share/man/man1/$name.1.gz"
chmod 0644 "$root/usr/share/man/man1/$name.1.gz"

for size in 32 128; do
  install -D -m 0644 "$icons/${size}x${size}.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/$identifier.png"
done
install -D -m 0644 "$icons/icon.svg" "$root/usr/share/icons/hicolor/scalable/apps/$identifier.svg"
# The 256-pixel image is the icon file's own PNG stream, taken unchanged.
install -d "$root/usr/share/icons/hicolor/256x256/apps"
/usr/bin/python3 - "$icons/icon.ico" "$root/usr/share/icons/hicolor/256x256/apps/$identifier.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<HHH", data, 0)[2]
for i in range(count):
    width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    image = data[offset:offset + size]
    if width == 0 and height == 0 and image.startswith(b"\x89PNG"):  # 0 means 256
        open(sys.argv[2], "wb").write(image)
        sys.exit(0)
sys.exit("no 256-pixel PNG image in " + sys.argv[1])
PY
chmod 0644 "$root/usr/share/icons/hicolor/256x256/apps/$identifier.png"

# A native package: its changelog is changelog.gz, compressed without a
# time stamp so that the package is the same for the same input.
date_rfc=$(LC_ALL=C date -u -d "$release_date" '+%a, %d %b %Y %H:%M:%S +0000')
printf '%s (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$name" "$version" "$version" "$maintainer" "$date_rfc" | gzip -9n > "$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

# dpkg-shlibdeps reads the package's name from a control file in a source tree.
mkdir -p "$work/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O -e "$root/usr/bin/$name" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependencies of $binary"
# Spell checking needs a dictionary: the default language's, or any other
# the user has (the engine's enchant reads hunspell dictionaries).
depends="$depends, hunspell-en-us | hunspell-dictionary"

installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat > "$root/DEBIAN/control" <<CONTROL
Package: $name
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: web
Priority: optional
Description: $summary
 A window of its own for the TALVO web client. It shows only the TALVO
 service over HTTPS, opens no other windows and keeps the sign-in between
 starts; without a network it shows a short notice instead.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -type d -exec chmod 0755 {} +

deb=$out/${name}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
