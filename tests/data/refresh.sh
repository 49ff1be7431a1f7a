#!/usr/bin/env bash
# Copies the test fixtures of tests/data again from the project's shared test
# data (FOLDER, by default ../shared/test-data beside the checkout), which
# holds the web-platform-tests URL data as published in url/resources/ of
# https://github.com/web-platform-tests/wpt and the generated navigation list.
# Only the files listed here are copied; review the diff before committing.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
from=${1:-$here/../../../shared/test-data}
files=(wpt-url/urltestdata.json wpt-url/toascii.json wpt-url/percent-encoding.json urls/navigation-1000.txt)
for file in "${files[@]}"; do
  [ -f "$from/$file" ] || { echo "refresh: $from/$file is missing" >&2; exit 1; }
done
for file in "${files[@]}"; do
  mkdir -p "$here/$(dirname "$file")"
  install -m 644 "$from/$file" "$here/$file"
  echo "refreshed tests/data/$file"
done
