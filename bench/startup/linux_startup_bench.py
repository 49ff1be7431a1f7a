#!/usr/bin/python3
"""Start-up of the Linux talvo-desktop against a minimal GTK 3 + WebKitGTK
program (bench/startup/gtk/minimal_webview.cpp) that shows the same page on a
custom scheme with the same engine settings.

Usage (paths from the bench build):
  linux_startup_bench.py --program talvo-desktop --baseline baseline_minimal_webview
      --mark load_mark.so [--rounds N]

Both programs run offline, in a network namespace of their own when this
runs as root (so the program's start address fails at once and it shows its
notice page, as a user's copy does without a network), on a private Xvfb with
a session bus of its own for each run (started before the run is timed), each
program with a profile of its own kept across the rounds. They
alternate in interleaved rounds after one discarded warm-up round. For each
run:
  - load finished: from just before exec to the moment the preloaded
    load_mark.so (the same in both) sees the local page committed and loaded;
  - memory: the proportional set size (PSS) of the whole process tree (the
    program and every helper process of its web view), read 2 s after the
    page has loaded.
Prints the medians, and one ratio line per goal: the median over the rounds
of the program's figure divided by the baseline's of the same round.
"""
import argparse
import importlib.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
SETTLE = 2.0  # seconds from the page loaded to the memory reading
TIMEOUT = 60.0
MARK = "TALVO_BENCH_NAMESPACE"


def wine_harness():
    # The Xvfb start of the Wine tests' harness (standard library only).
    path = here.parent.parent / "tests" / "wine" / "harness.py"
    spec = importlib.util.spec_from_file_location("wine_harness", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def enter_namespace():
    """Runs this script again offline (once)."""
    if os.environ.get(MARK):
        return
    for tool in ("Xvfb", "dbus-daemon"):
        if shutil.which(tool) is None:
            sys.exit(f"linux startup: {tool} is not installed (scripts/deps.sh installs it)")
    command = [sys.executable, *sys.argv]
    offline = os.geteuid() == 0 and subprocess.run(["unshare", "--net", "--mount", "true"],
                                                   capture_output=True).returncode == 0
    if offline:
        command = ["unshare", "--net", "--mount", "--", *command]
    else:
        print("linux startup: not root, so not in a network namespace of its own; "
              "the start address fails as the machine's network answers", file=sys.stderr)
    env = dict(os.environ, **{MARK: "offline" if offline else "shared"})
    sys.exit(subprocess.run(command, env=env).returncode)


def children():
    """Parent pid -> child pids, from /proc."""
    tree = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        tree.setdefault(parent, []).append(int(entry.name))
    return tree


def process_tree(root):
    tree, found, todo = children(), [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(tree.get(pid, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
                    break
        except OSError:
            pass
    return total


def kill_tree(root):
    for pid in reversed(process_tree(root)):
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def session_bus():
    """A new session bus daemon and its address; what it starts for a run
    (the accessibility bus) goes with it."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, start_new_session=True)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise RuntimeError("dbus-daemon gave no address")
    return bus, address


def run_once(program, env, folder):
    """(seconds from exec to the page loaded, KiB PSS of the process tree)."""
    mark = folder / "load-mark.txt"
    mark.unlink(missing_ok=True)
    bus, address = session_bus()
    env = dict(env, TALVO_BENCH_LOAD_MARK=str(mark), DBUS_SESSION_BUS_ADDRESS=address)
    errors = folder / "stderr.txt"
    start = time.monotonic_ns()
    with open(errors, "wb") as stderr:
        app = subprocess.Popen([str(program)], env=env, cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)
    try:
        deadline = time.monotonic() + TIMEOUT
        while not (mark.exists() and mark.read_text().endswith("\n")):
            if app.poll() is not None or time.monotonic() > deadline:
                what = f"ended early with {app.returncode}" if app.returncode is not None else \
                    f"no page loaded within {TIMEOUT} s"
                raise RuntimeError(f"{program.name}: {what}; standard error: {errors.read_text(errors='replace')}")
            time.sleep(0.0005)
        loaded = int(mark.read_text().split()[0])
        time.sleep(max(0.0, (loaded - time.monotonic_ns()) / 1e9 + SETTLE))
        memory = pss_kib(process_tree(app.pid))
        return (loaded - start) / 1e9, memory
    finally:
        kill_tree(app.pid)
        app.wait()
        kill_tree(bus.pid)
        bus.wait()


def print_ratio(name, value, goal):
    print(f"ratio {name} {value:.3f} goal <= {goal:.2f} {'ok' if value <= goal else 'OVER'}")


def main():
    parser = argparse.ArgumentParser()
    for option in ("--program", "--baseline", "--mark"):
        parser.add_argument(option, required=True)
    parser.add_argument("--rounds", type=int, default=21)
    args = parser.parse_args()
    if args.rounds < 21:
        parser.error("--rounds: at least 21, so that one odd round cannot move a median")
    enter_namespace()
    if os.environ[MARK] == "offline":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        # X servers in other network namespaces share the socket folder, not
        # the abstract sockets: the private server gets folders of its own
        # (also for its compiled keymap, which every display 0 would share).
        for folder in ("/tmp/.X11-unix", "/var/lib/xkb"):
            if Path(folder).is_dir():
                subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", folder], check=True)

    programs = {"baseline": Path(args.baseline).resolve(), "program": Path(args.program).resolve()}
    mark_library = str(Path(args.mark).resolve())
    tmp = Path(tempfile.mkdtemp(prefix="talvo-linux-startup-"))
    server = type("Server", (), {"screen": "1920x1080x24", "env": {}})()
    try:
        wine_harness().Session._start_xvfb(server)
        base_env = {k: v for k, v in os.environ.items() if k in ("PATH", "LANG", "TZ")}
        envs = {}
        for name in programs:
            home = tmp / name
            for sub in (".local/share", ".cache", ".config"):
                (home / sub).mkdir(parents=True)
            runtime = tmp / f"{name}-runtime"
            runtime.mkdir(mode=0o700)
            envs[name] = dict(base_env, HOME=str(home), XDG_DATA_HOME=str(home / ".local/share"),
                              XDG_CACHE_HOME=str(home / ".cache"), XDG_CONFIG_HOME=str(home / ".config"),
                              XDG_RUNTIME_DIR=str(runtime), DISPLAY=server.display, NO_AT_BRIDGE="1",
                              LANG=os.environ.get("LANG", "C.UTF-8"), LD_PRELOAD=mark_library)
        samples = {name: [] for name in programs}
        for round in range(args.rounds + 1):
            # Alternate which goes first, so neither always finds the other's
            # pages in the caches.
            order = list(programs) if round % 2 == 0 else list(reversed(programs))
            for name in order:
                result = run_once(programs[name], envs[name], tmp / name)
                if round > 0:
                    samples[name].append(result)
    finally:
        if getattr(server, "xvfb", None) and server.xvfb.poll() is None:
            server.xvfb.kill()
            server.xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)

    def med(name, index):
        return statistics.median(sample[index] for sample in samples[name])

    # Each round's program run against the same round's baseline run.
    def ratio(index):
        return statistics.median(p[index] / b[index] for p, b in zip(samples["program"], samples["baseline"]))

    print(f"linux startup: baseline load finished {med('baseline', 0) * 1000:.0f} ms, "
          f"{med('baseline', 1) / 1024:.1f} MiB PSS; program {med('program', 0) * 1000:.0f} ms, "
          f"{med('program', 1) / 1024:.1f} MiB PSS (medians of {args.rounds} rounds, {os.environ[MARK]})")
    print_ratio("linux_load_finished_vs_minimal_webview", ratio(0), 1.05)
    print_ratio("linux_tree_pss_vs_minimal_webview", ratio(1), 1.05)


if __name__ == "__main__":
    main()
