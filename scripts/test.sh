#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
#   linux   - portable code, unit tests, developer tools (native)
#   lint    - clang-tidy over the native build's sources (scripts/lint.sh)
#   asan    - the unit tests again under AddressSanitizer + UBSan (gcc)
#   tsan    - the unit tests again under ThreadSanitizer (gcc)
#   fuzz    - short libFuzzer runs under ASan/UBSan (clang-19)
#   windows - talvo-desktop.exe and its end-to-end tests under Wine + Xvfb
# Warnings are errors here. Ends with one line "tests: N passed, N failed".
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

bash scripts/deps.sh || { echo "deps: installation failed" >&2; exit 1; }

. scripts/jobs.sh
jobs=$(talvo_jobs) || exit 2
passed=0
failed=0
status=0

run_preset() {
  local preset=$1
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" -DTALVO_WERROR=ON >"build/$preset-configure.log" 2>&1; then
    cat "build/$preset-configure.log"; echo "$preset: configure failed"; status=1; failed=$((failed + 1)); return
  fi
  if ! cmake --build --preset "$preset" -j "$jobs"; then
    echo "$preset: build failed"; status=1; failed=$((failed + 1)); return
  fi
  echo "== $preset: tests"
  local log="build/$preset-ctest.log"
  # Under Wine a test is run once more before it counts as failed, so that a
  # rare stall of Wine on a busy machine does not fail the whole run; a
  # second failure still fails, and a test that needed the second run is
  # named below (the first run's failure report is in the log).
  local repeat=()
  [ "$preset" = windows ] && repeat=(--repeat until-pass:2)
  ctest --preset "$preset" -j "$jobs" "${repeat[@]}" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local again
  again=$(grep -E 'Test +#[0-9]+: .*\*\*\*' "$log" | sed -E 's/.*Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u | tr '\n' ' ')
  if [ "$rc" -eq 0 ] && [ -n "$again" ]; then
    echo "$preset: passed only when run again: $again(see $log)"
  fi
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  [ "$rc" -eq 0 ] || status=1
}

mkdir -p build
run_preset linux
echo "== lint"
if bash scripts/lint.sh build/linux; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
run_preset asan
run_preset tsan
run_preset fuzz
run_preset windows

echo "tests: $passed passed, $failed failed"
exit "$status"
