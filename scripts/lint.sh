#!/usr/bin/env bash
# Static checks with clang-tidy (.clang-tidy) over the native build's sources
# (src/, tools/): every warning is an error. Needs the compile database of a
# configured linux preset (build/linux/compile_commands.json).
# Ends with one line "lint: N passed, N failed" (files checked).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
. scripts/jobs.sh
jobs=$(talvo_jobs) || exit 2
db=${1:-build/linux}
tidy=$(command -v clang-tidy-19 || command -v clang-tidy) || { echo "lint: clang-tidy is not installed" >&2; exit 1; }
[ -f "$db/compile_commands.json" ] || { echo "lint: no $db/compile_commands.json (configure the linux preset first)" >&2; exit 1; }

mapfile -t files < <(/usr/bin/python3 - "$db/compile_commands.json" "$here" <<'PY'
import json, sys, os
db, root = sys.argv[1], sys.argv[2]
seen = set()
for entry in json.load(open(db)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith(("src/", "tools/")) and path not in seen:
        seen.add(path)
        print(path)
PY
)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 "$tidy" -p "$db" --quiet >"$log" 2>&1
bad=$(grep -E '^/.*: (warning|error): ' "$log" | grep -v 'clang-diagnostic-unknown-warning-option' | sort -u)
if [ -n "$bad" ]; then
  echo "$bad"
  failed=$(cut -d: -f1 <<<"$bad" | sort -u | wc -l)
else
  failed=0
fi
echo "lint: $(( ${#files[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
