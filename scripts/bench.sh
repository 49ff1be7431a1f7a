#!/usr/bin/env bash
# Builds and runs every benchmark, then prints all their ratio lines together:
#   - the bench preset (Release, no debug information): every program under
#     bench/ (build/bench/bench/*/bench_*), each a ratio to its own baseline
#     (the URL benchmark's, ada, fetched by scripts/fetch-ada.sh), and the
#     Linux program's start-up and memory against a minimal GTK 3 +
#     WebKitGTK program (bench/startup/linux_startup_bench.py);
#   - the windows preset: the size of talvo-desktop.exe (bench/size) and its
#     start-up under Wine against a minimal window program (bench/startup).
# Timings are noisy on a shared machine: run it on a quiet one, and again
# when a figure is near its goal. Not part of scripts/test.sh.
# Exit status 1 when a figure is OVER its goal or a benchmark failed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
jobs=${TALVO_BENCH_JOBS:-6}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0

build() {
  local preset=$1; shift
  echo "== $preset: configure and build" >&2
  cmake --preset "$preset" >"$out/$preset-configure.log" 2>&1 || { cat "$out/$preset-configure.log" >&2; return 1; }
  cmake --build --preset "$preset" -j "$jobs" "$@" >"$out/$preset-build.log" 2>&1 || { tail -n 40 "$out/$preset-build.log" >&2; return 1; }
}

# Runs one benchmark; its output goes to the terminal and to the collection.
run() {
  local name=$1; shift
  echo "== $name" >&2
  if ! "$@" 2>&1 | tee "$out/run-$name.log"; then
    echo "$name: failed" >&2
    failed=1
  fi
}

# The URL benchmark's baseline, ada, from Debian's sources into the build tree.
bash scripts/fetch-ada.sh || failed=1

if build bench --target bench/all talvo-desktop; then
  while IFS= read -r program; do
    run "$(basename "$program")" "$program"
  done < <(find build/bench/bench -type f -executable -name 'bench_*' | sort)
  run linux-startup /usr/bin/python3 bench/startup/linux_startup_bench.py \
    --program build/bench/src/talvo-desktop \
    --baseline build/bench/bench/startup/baseline_minimal_webview \
    --mark build/bench/bench/startup/load_mark.so
else
  failed=1
fi

windows=build/windows
if build windows --target talvo-desktop bench_minimal_window winprobe fake_webview2 fake_webview2_runtime; then
  run size /usr/bin/python3 bench/size/size_report.py "$windows/src/talvo-desktop.exe"
  if bash tests/support/wineprefix/make-prefix.sh "$here/$windows/wineprefix"; then
    run startup /usr/bin/python3 bench/startup/startup_bench.py \
      --exe "$windows/src/talvo-desktop.exe" \
      --baseline "$windows/bench/startup/bench_minimal_window.exe" \
      --winprobe "$windows/tests/support/winprobe/winprobe.exe" \
      --loader "$windows/tests/support/fake_webview2/WebView2Loader.dll" \
      --runtime "$windows/tests/support/fake_webview2/EmbeddedBrowserWebView.dll" \
      --prefix "$windows/wineprefix"
  else
    echo "startup: no Wine prefix" >&2
    failed=1
  fi
else
  failed=1
fi

echo
echo "== all ratios"
cat "$out"/run-*.log 2>/dev/null | grep -E '^ratio ' || true
if grep -qE '^ratio .* OVER$' "$out"/run-*.log 2>/dev/null; then failed=1; fi
exit "$failed"
