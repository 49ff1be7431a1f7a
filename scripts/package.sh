#!/usr/bin/env bash
# Makes the packages of one platform from a fresh clone: installs what the
# build needs (scripts/deps.sh), configures the preset and builds its
# `package` target. Settings given after the platform go to the configure
# step, e.g. -DTALVO_VERSION=0.2.0 or -DTALVO_SERVICE_HOST=desk.example.org.
#
#   bash scripts/package.sh windows [-D...]   # -> build/windows/package/*.msi, *.zip
#   bash scripts/package.sh linux [-D...]     # -> build/linux/package/*.deb
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
. scripts/jobs.sh
jobs=$(talvo_jobs)

preset=${1:-}
case $preset in
  windows | linux) shift ;;
  *) echo "usage: scripts/package.sh windows|linux [-DSETTING=VALUE...]" >&2; exit 2 ;;
esac
bash scripts/deps.sh
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$jobs" --target package
