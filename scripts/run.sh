#!/usr/bin/env bash
# Builds the program and runs it: the Linux build by default, the Windows
# build under Wine with --windows.
#   With a display: the window opens there; the script ends when it closes.
#   Without one: on a private Xvfb; once the window shows its page, a
#   screenshot goes to build/screenshot.png, the window is closed like a
#   user closes it and the script exits with the program's exit code.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
. scripts/jobs.sh
jobs=$(talvo_jobs)

if [ "${1:-}" != "--windows" ]; then
  bash scripts/deps.sh
  cmake --preset linux >/dev/null
  cmake --build --preset linux -j "$jobs" --target talvo-desktop
  app=$here/build/linux/src/talvo-desktop
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    set +e
    "$app"
    exit $?
  fi
  # Headless: a private Xvfb (it picks a free display and writes its number
  # to the given descriptor) and a session bus of the run's own, so that no
  # bus daemon outlives it.
  display_file=$(mktemp)
  exec 3>"$display_file"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  set +e
  dbus-run-session -- /usr/bin/python3 scripts/headless-run.py --title "TALVO Desktop" \
    --screenshot "$here/build/screenshot.png" -- "$app"
  code=$?
  echo "exit code: $code"
  exit "$code"
fi
shift

bash scripts/deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

bin=build/windows
run=build/run
mkdir -p "$run"
cp "$bin/src/talvo-desktop.exe" "$run/"
# The program stands alone in its folder and finds the tests' stand-in
# runtime installed in Wine's prefix the way the real one is (a version
# folder named in the updater's registry values). A stand-in loader that an
# earlier run put beside it goes.
if [ -f "$run/.stand-in-loader" ]; then
  rm -f "$run/WebView2Loader.dll" "$run/.stand-in-loader"
fi
stand_in=$bin/tests/support/fake_webview2/EmbeddedBrowserWebView.dll
runtime_folder=$here/$run/runtime/143.0.3650.58
install_runtime() {  # into the current WINEPREFIX
  [ -f "$stand_in" ] || return 0
  mkdir -p "$runtime_folder/EBWebView/x64"
  cp "$stand_in" "$runtime_folder/EBWebView/x64/"
  # A version folder counts only with the browser's executable beside the DLL.
  printf MZ > "$runtime_folder/msedgewebview2.exe"
  wine reg add 'HKLM\Software\WOW6432Node\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}' \
    /v EBWebView /t REG_SZ /d "Z:${runtime_folder//\//\\}" /f >/dev/null 2>&1
  wineserver -w
}

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ -n "${DISPLAY:-}" ]; then
  export WINEPREFIX=$here/$run/wineprefix
  bash tests/support/wineprefix/make-prefix.sh "$WINEPREFIX"
  install_runtime
  set +e
  wine "$run/talvo-desktop.exe"
  exit $?
fi

# Headless: a prefix of its own in which Wine draws the window frames itself
# (Xvfb has no window manager), so the screenshot shows the title bar.
export WINEPREFIX=$here/$run/wineprefix-xvfb
if [ ! -f "$WINEPREFIX/.decorated" ]; then
  bash tests/support/wineprefix/make-prefix.sh "$WINEPREFIX"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.decorated"
fi
install_runtime

probe=$bin/tests/support/winprobe/winprobe.exe
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the given descriptor.
display_file=$(mktemp)
exec 3>"$display_file"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"

# Output of the Windows side through files: Wine's background processes
# would keep a pipe open.
probe_out=$(mktemp)
wineserver -p
wine "$run/talvo-desktop.exe" 2>"$run/stderr.txt" &
app_pid=$!

shown=
for _ in $(seq 1 120); do
  if ! kill -0 "$app_pid" 2>/dev/null; then break; fi
  wine "$probe" list "TALVO Desktop" >"$probe_out" 2>/dev/null || true
  if [ -s "$probe_out" ]; then shown=1; break; fi
  sleep 0.5
done
rm -f "$probe_out"

if [ -n "$shown" ]; then
  sleep 1  # let the first paint land in the picture
  import -window root build/screenshot.png
  echo "screenshot: $here/build/screenshot.png"
  wine "$probe" send "TALVO Desktop" close >/dev/null 2>&1 || true
else
  echo "the window did not appear" >&2
  cat "$run/stderr.txt" >&2 || true
fi

set +e
wait "$app_pid"
code=$?
app_pid=
echo "exit code: $code"
exit "$code"
