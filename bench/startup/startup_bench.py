#!/usr/bin/python3
"""Start-up of talvo-desktop.exe under Wine against a minimal window program.

Usage (paths from the windows build):
  startup_bench.py --exe talvo-desktop.exe --baseline bench_minimal_window.exe
      --winprobe winprobe.exe --loader WebView2Loader.dll --prefix WINEPREFIX [--rounds N]

Both programs run in one Wine session on a private Xvfb, interleaved, one
discarded warm-up round first. The program runs with the stand-in runtime
(which logs its calls); for each run:
  - window shown: the X server maps a top-level window titled "TALVO Desktop"
    (the same event for both programs);
  - first navigation: the stand-in's log gets its "navigate" line;
  - resident memory: the Wine process's VmRSS, read the same way for both,
    2 s after the window showed (once the program's page has settled; never
    before its first navigation).
Prints the medians, and one ratio line per goal: the median over the rounds
of the program's figure divided by the baseline's of the same round.
"""
import argparse
import ctypes
import os
import statistics
import sys
import time
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent.parent / "tests" / "wine"))
sys.path.insert(0, str(here.parent.parent / "tests" / "wine_fake"))

TITLE = b"TALVO Desktop"
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
SETTLE = 2.0  # seconds from the window shown to the memory reading
TIMEOUT = 60.0


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class MapWatch:
    """Map events of top-level windows on a display, read without blocking."""

    def __init__(self, display):
        self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)

    def drain(self):
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(XEvent()))

    def titled_map(self):
        """True when a window with the title was mapped since the last call."""
        found = False
        while self.x.XPending(self.display):
            event = XEvent()
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type != MAP_NOTIFY:
                continue
            window = ctypes.c_ulong.from_buffer(event, 40).value  # XMapEvent.window
            name = ctypes.c_char_p()
            if self.x.XFetchName(self.display, window, ctypes.byref(name)) and name.value == TITLE:
                found = True
        return found


def resident_kib(pid):
    """VmRSS of the process; `wine` execs the loader in place, so the started
    process is the Windows program itself."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def run_once(session, watch, exe, channel=None):
    """(seconds to window shown, seconds to first navigation or None, KiB resident)."""
    env = {}
    log = None
    if channel is not None:
        channel.reset()
        channel.configure()
        env = channel.environment()
        log = channel.folder / "log.jsonl"
    watch.drain()
    start = time.monotonic()
    app = session.start(exe, env=env)
    shown = navigated = None
    deadline = start + TIMEOUT
    while (shown is None or (log is not None and navigated is None)) and time.monotonic() < deadline:
        now = time.monotonic()
        if shown is None and watch.titled_map():
            shown = now - start
        if log is not None and navigated is None and log.exists() and b'"navigate"' in log.read_bytes():
            navigated = now - start
        if not app.running():
            raise RuntimeError(f"{exe.name} ended early with {app.popen.returncode}: {app.stderr()}")
        time.sleep(0.0005)
    if shown is None or (log is not None and navigated is None):
        raise RuntimeError(f"{exe.name}: no window or no navigation within {TIMEOUT} s")
    time.sleep(max(0.0, start + max(shown + SETTLE, navigated or 0.0) - time.monotonic()))
    memory = resident_kib(app.popen.pid)
    app.popen.kill()
    app.wait()
    return shown, navigated, memory


def print_ratio(name, value, goal):
    print(f"ratio {name} {value:.3f} goal <= {goal:.2f} {'ok' if value <= goal else 'OVER'}")


def main():
    parser = argparse.ArgumentParser()
    # --runtime: the stand-in installed the way the real runtime is, so that the
    # program runs alone in its folder as a user's copy does.
    for option in ("--exe", "--baseline", "--winprobe", "--loader", "--runtime", "--prefix"):
        parser.add_argument(option, required=True)
    parser.add_argument("--rounds", type=int, default=21)
    args = parser.parse_args()
    if args.rounds < 21:
        parser.error("--rounds: at least 21, so that one odd round cannot move a median")
    os.environ.update({"TALVO_EXE": args.exe, "TALVO_WINPROBE": args.winprobe,
                       "TALVO_WINEPREFIX": str(Path(args.prefix).resolve()), "TALVO_WEBVIEW2_LOADER": args.loader,
                       "TALVO_WEBVIEW2_RUNTIME": str(Path(args.runtime).resolve())})
    from fakewv2 import Channel
    from harness import Session

    exe, baseline = Path(args.exe).resolve(), Path(args.baseline).resolve()
    samples = {"baseline": [], "program": []}
    with Session() as session:
        watch = MapWatch(session.display)
        channel = Channel(session.tmp / "fakewv2")
        for round in range(args.rounds + 1):
            # Alternate which goes first, so neither always finds the other's
            # pages in the caches.
            order = [("baseline", baseline, None), ("program", exe, channel)]
            if round % 2:
                order.reverse()
            for name, path, chan in order:
                result = run_once(session, watch, path, chan)
                if round > 0:
                    samples[name].append(result)

    def med(name, index):
        return statistics.median(sample[index] for sample in samples[name])

    # Each round's program run against the same round's baseline run, so
    # that a slower or quicker stretch of the machine counts for both.
    def ratio(index, base_index):
        return statistics.median(p[index] / b[base_index] for p, b in zip(samples["program"], samples["baseline"]))

    print(f"startup: baseline window {med('baseline', 0) * 1000:.0f} ms, {med('baseline', 2) / 1024:.1f} MiB; "
          f"program window {med('program', 0) * 1000:.0f} ms, first navigation {med('program', 1) * 1000:.0f} ms, "
          f"{med('program', 2) / 1024:.1f} MiB (medians of {args.rounds} rounds)")
    print_ratio("startup_window_shown_vs_minimal_window", ratio(0, 0), 1.1)
    print_ratio("startup_first_navigate_vs_minimal_window", ratio(1, 0), 1.15)
    print_ratio("startup_resident_memory_vs_minimal_window", ratio(2, 2), 1.2)

if __name__ == "__main__":
    main()
