#!/usr/bin/env bash
# Signs talvo-desktop.exe with an Authenticode SHA-256 signature and a
# timestamp counter-signature (osslsigncode).
#
#   sign.sh [--name PROGRAM] IN.exe OUT.exe
#
# PROGRAM is the signed program-name attribute (default: "TALVO Desktop").
# The publisher's certificate, key and timestamp server are settings given
# when packaging, never files kept in the repository:
#   TALVO_SIGN_CERT       signing certificate chain (PEM or DER)   } or
#   TALVO_SIGN_KEY        its private key                          }
#   TALVO_SIGN_PKCS12     a PKCS#12 file holding both
#   TALVO_SIGN_PASSWORD   password of the key or the PKCS#12 file (optional)
#   TALVO_TIMESTAMP_URL   RFC 3161 timestamp server
set -euo pipefail

usage() { echo "usage: sign.sh [--name PROGRAM] IN.exe OUT.exe" >&2; exit 2; }
fail() { echo "sign.sh: $*" >&2; exit 1; }

name="TALVO Desktop"
while [ $# -gt 0 ]; do
  case $1 in
    --name) [ $# -ge 2 ] || usage; name=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || usage
in=$1
out=$2
[ -f "$in" ] || fail "no such file: $in"

if [ -n "${TALVO_SIGN_PKCS12:-}" ]; then
  identity=(-pkcs12 "$TALVO_SIGN_PKCS12")
elif [ -n "${TALVO_SIGN_CERT:-}" ] && [ -n "${TALVO_SIGN_KEY:-}" ]; then
  identity=(-certs "$TALVO_SIGN_CERT" -key "$TALVO_SIGN_KEY")
else
  fail "set TALVO_SIGN_PKCS12, or TALVO_SIGN_CERT and TALVO_SIGN_KEY"
fi

[ -n "${TALVO_TIMESTAMP_URL:-}" ] ||
  fail "set TALVO_TIMESTAMP_URL: the signature needs a timestamp counter-signature"

# The password travels through a pipe, not the command line (which other
# users of the machine can read).
password=()
if [ -n "${TALVO_SIGN_PASSWORD:-}" ]; then
  password=(-readpass /dev/stdin)
fi

# osslsigncode writes only to a new file: sign into a fresh folder, then
# move the result into place (so OUT may also be IN).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tmp=$work/signed.exe
printf '%s' "${TALVO_SIGN_PASSWORD:-}" |
  osslsigncode sign "${identity[@]}" "${password[@]}" -h sha256 -n "$name" \
    -ts "$TALVO_TIMESTAMP_URL" -in "$in" -out "$tmp" >/dev/null ||
  fail "osslsigncode could not sign $in"
mv -f "$tmp" "$out"
