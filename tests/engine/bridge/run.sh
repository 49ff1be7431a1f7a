#!/usr/bin/env bash
# Runs the page bridge engine test: installs playwright-core from the lock
# file into a build folder (once), then drives the Chromium found on PATH.
# Exits 77 (skipped) only when node, npm or chromium is not installed.
set -euo pipefail
adapter=$1
modules_root=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

for tool in node npm chromium; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "engine test skipped: $tool is not installed" >&2
    exit 77
  fi
done

mkdir -p "$modules_root"
modules_root=$(cd "$modules_root" && pwd)
if ! cmp -s "$here/package-lock.json" "$modules_root/package-lock.json" ||
   [ ! -d "$modules_root/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$modules_root/"
  (cd "$modules_root" && npm ci --no-audit --no-fund --loglevel=error)
fi

exec node "$here/bridge_engine.mjs" "$adapter" "$modules_root" "$(command -v chromium)"
