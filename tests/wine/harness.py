"""End-to-end harness: talvo-desktop.exe (or a test-only build of it) under
Wine on a private Xvfb display, driven from the outside with winprobe.exe.

The test's CMake registration passes the paths through the environment:

    TALVO_EXE             talvo-desktop.exe
    TALVO_WINPROBE        winprobe.exe
    TALVO_WINEPREFIX      the fixture's Wine prefix
    TALVO_TEST_APPS       folder of the test-only builds (hookfail.exe, ...)
    TALVO_WEBVIEW2_LOADER optional: the stand-in runtime as WebView2Loader.dll,
                          copied next to the program for runtime="beside"
    TALVO_WEBVIEW2_RUNTIME optional: the stand-in runtime as
                          EmbeddedBrowserWebView.dll, installed in the prefix
                          the way the real runtime is (the default when given)

Every program a session starts gets a control folder of the stand-in (unless
the caller passes its own TALVO_FAKE_WEBVIEW2); at the end the session fails
when any of them logged a strict violation (a call from the wrong thread, a
call on a closed controller).

Typical use:

    with Session() as s:
        app = s.start()
        info = s.wait_window()
        s.send("close")
        assert app.wait() == 0

Everything a session started (Xvfb, Wine processes, the copied prefix and the
run folder) is gone when the `with` block ends; when it ends with a failure,
Session.report_failure says first what the programs were doing.
"""

import bisect
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TITLE = "TALVO Desktop"
TIMEOUT = 60.0


class HarnessError(AssertionError):
    pass


SKIP = 77  # the exit code ctest reads as "skipped" (SKIP_RETURN_CODE)


def skip(reason):
    print(f"skipped: {reason}", file=sys.stderr)
    sys.exit(SKIP)


def enter_private_namespace(mark, why_root, tools=(), checks=None):
    """Runs this test script again as root in a private mount and network
    namespace (once: `mark` names the environment variable that says it is
    inside), where bind mounts and the network are the test's own. Without
    root, a needed tool (`tools`, besides unshare and ip) or such a
    namespace the test is skipped; `checks()` may skip or fail it first."""
    if os.environ.get(mark) == "in":
        return
    if os.geteuid() != 0:
        skip(f"needs root: {why_root}")
    for tool in ("unshare", "ip", *tools):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/deps.sh installs it)")
    if checks:
        checks()
    probe = subprocess.run(["unshare", "--mount", "--net", "true"], capture_output=True, text=True, timeout=30)
    if probe.returncode != 0:
        skip(f"this machine allows no private mount and network namespace: {probe.stderr.strip()}")
    env = dict(os.environ, **{mark: "in"})
    sys.exit(subprocess.call(["unshare", "--mount", "--net", "--propagation", "private", "--",
                              sys.executable, *sys.argv], env=env))


# The stand-in's installed version and the channels' client ids.
RUNTIME_VERSION = "143.0.3650.58"
CHANNEL_IDS = {
    "stable": "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
    "beta": "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
    "dev": "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",
    "canary": "{65C35B14-6C1D-4122-AC46-7148CC9D6497}",
}
# The updater's keys: the machine's in the 32-bit view, the user's unredirected.
UPDATER_KEYS = {
    "machine": r"HKLM\Software\WOW6432Node\Microsoft\EdgeUpdate",
    "user": r"HKCU\Software\Microsoft\EdgeUpdate",
}


def windows_path(path):
    """The path as a Windows program under Wine sees it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _env_path(name, required=True):
    value = os.environ.get(name)
    if not value and required:
        raise HarnessError(f"{name} is not set (run the test through ctest)")
    return Path(value) if value else None


def test_app(name):
    """The path of a test-only build, e.g. test_app("hookfail")."""
    return _env_path("TALVO_TEST_APPS") / f"talvo-desktop-{name}.exe"


def parse_pair(text):
    return tuple(int(v) for v in text.split(","))


class App:
    """One started program: its Wine process and its standard error."""

    def __init__(self, popen, stderr_path, stdout_path):
        self.popen = popen
        self.stderr_path = stderr_path
        self.stdout_path = stdout_path
        self.code = None

    def wait(self, timeout=TIMEOUT):
        """The exit code; fails the test when the program does not end."""
        try:
            self.code = self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"the program did not end within {timeout} s")
        return self.code

    def running(self):
        return self.popen.poll() is None

    def stderr(self):
        return self.stderr_path.read_text(encoding="utf-8", errors="replace")

    def stdout(self):
        return self.stdout_path.read_text(encoding="utf-8", errors="replace")


class Session:
    def __init__(self, copy_prefix=False, log_pixels=None, windows_version=None, screen="1920x1080x24",
                 runtime="machine"):
        """copy_prefix: run in a private copy of the fixture's prefix (needed
        when a test changes the registry); log_pixels: the system DPI Wine
        reports; windows_version: the version Wine reports, e.g. "win10"
        (both imply copy_prefix); runtime: how the stand-in runtime is
        present: "machine" or "user" (installed, see install_runtime),
        "beside" (WebView2Loader.dll next to the program) or None."""
        self.exe = _env_path("TALVO_EXE")
        self.winprobe = _env_path("TALVO_WINPROBE")
        self.loader = _env_path("TALVO_WEBVIEW2_LOADER", required=False)
        self.runtime_dll = _env_path("TALVO_WEBVIEW2_RUNTIME", required=False)
        self.runtime = runtime
        self.control_folders = []
        self.fixture_prefix = _env_path("TALVO_WINEPREFIX")
        self.copy_prefix = copy_prefix or log_pixels is not None or windows_version is not None
        self.log_pixels = log_pixels
        self.windows_version = windows_version
        self.screen = screen
        self.apps = []
        self.xvfb = None

    # ---- set-up and tear-down ----

    def __enter__(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="talvo-wine-"))
        try:
            self._start_prefix()
            self._start_xvfb()
            if self.log_pixels is not None:
                self.reg_add(r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(self.log_pixels))
            if self.windows_version is not None:
                self.reg_add(r"HKCU\Software\Wine", "Version", "REG_SZ", self.windows_version)
            # The prefix's background processes (services, the desktop's
            # explorer) start with the first program on the display; start
            # them here, from a program without pipes, so that none of them
            # holds a pipe of a later caller open.
            self.wine(self.winprobe, "metrics", check=False)
            # The shared prefix may hold an installation of an earlier session.
            self.uninstall_runtime()
            if self.runtime in ("machine", "user") and self.runtime_dll:
                self.install_runtime(self.runtime)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if exc[0] is not None and not issubclass(exc[0], SystemExit):
            try:
                self.report_failure()
            except Exception as error:  # the report must not hide the failure itself
                print(f"failure report incomplete: {error!r}", file=sys.stderr)
        for app in self.apps:
            if app.running():
                app.popen.kill()
        if getattr(self, "prefix", None) and not self.copy_prefix:
            try:
                self.uninstall_runtime()
            except HarnessError:
                pass
        if getattr(self, "prefix", None):
            self._end_server()
        for app in self.apps:
            try:
                app.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
        violations = self.strict_violations()
        shutil.rmtree(self.tmp, ignore_errors=True)
        if violations and exc[0] is None:
            raise HarnessError("the stand-in runtime saw calls it forbids:\n" + "\n".join(violations))
        return False

    def report_failure(self):
        """What a failed test leaves for its diagnosis, taken before anything
        is stopped: on standard error each program's state and standard
        error, the stand-in's log tail and the Wine processes still running;
        in failures/<test>-<time>/ below the test's working folder a
        screenshot of the display, the whole logs and the backtraces of
        every Wine thread."""
        folder = Path.cwd() / "failures" / f"{Path(sys.argv[0]).stem}-{time.strftime('%Y%m%d-%H%M%S')}"
        folder.mkdir(parents=True, exist_ok=True)
        lines = [f"== failure report (kept in {folder})"]
        for index, app in enumerate(self.apps):
            state = "running" if app.running() else f"ended with {app.popen.returncode}"
            lines.append(f"-- program {index}: {' '.join(app.popen.args[1:])} ({state})")
            text = app.stderr()
            lines.append(f"standard error ({len(text)} characters, the last 3,000):" if text else "standard error: empty")
            lines += text[-3000:].splitlines()
        for folder_index, control in enumerate(self.control_folders):
            log = Path(control) / "log.jsonl"
            if not log.exists():
                lines.append(f"-- stand-in log {folder_index}: none")
                continue
            shutil.copy2(log, folder / f"stand-in-{folder_index}.jsonl")
            entries = log.read_text(encoding="utf-8", errors="replace").splitlines()
            lines.append(f"-- stand-in log {folder_index}: {len(entries)} entries, the last {min(len(entries), 12)}:")
            lines += [entry[:300] for entry in entries[-12:]]
        lines.append("-- Wine processes of this prefix (pid, state, seconds, command):")
        lines += self._wine_processes() or ["none"]
        if self.xvfb and self.xvfb.poll() is None:
            try:
                lines.append(f"-- screenshot: {self.screenshot(folder / 'screen.png')}")
            except (subprocess.SubprocessError, OSError) as error:
                lines.append(f"-- no screenshot: {error!r}")
        if any(app.running() for app in self.apps):
            # Where each thread waits: winedbg's backtraces of all processes.
            try:
                _, text = self.wine("winedbg", "--command", "bt all", check=False)
                (folder / "backtraces.txt").write_text(text, encoding="utf-8")
                lines.append(f"-- backtraces of every Wine thread in {folder / 'backtraces.txt'}; the programs':")
                frames = _program_backtraces(text, {Path(app.popen.args[1]).name for app in self.apps})
                lines += _name_functions(frames, self.exe.stem, Path(f"{self.exe}.map"))
            except HarnessError as error:
                lines.append(f"-- no backtraces: {error}")
        print("\n".join(lines), file=sys.stderr, flush=True)

    def _wine_processes(self):
        marker = f"WINEPREFIX={self.prefix}".encode()
        ticks = os.sysconf("SC_CLK_TCK")
        uptime = float(Path("/proc/uptime").read_text().split()[0])
        found = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                if marker not in (entry / "environ").read_bytes().split(b"\0"):
                    continue
                command = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace").strip()
                # /proc/PID/stat: the state after the name in parentheses; field 22 the start in ticks.
                fields = (entry / "stat").read_text().rpartition(")")[2].split()
                age = uptime - int(fields[19]) / ticks
            except (OSError, IndexError, ValueError):
                continue
            found.append(f"{entry.name} {fields[0]} {age:.0f} {command[:200]}")
        return sorted(found, key=lambda line: int(line.split()[0]))

    def strict_violations(self):
        found = []
        for folder in self.control_folders:
            try:
                text = (Path(folder) / "log.jsonl").read_text(encoding="utf-8", errors="replace")
            except FileNotFoundError:
                continue
            found += [line for line in text.splitlines() if '"strict_violation"' in line]
        return found

    # ---- the installed runtime ----

    def install_runtime(self, scope="machine", channel="stable", version=RUNTIME_VERSION, with_dll=True,
                        with_browser=True):
        """Installs the stand-in as the updater would: a version folder
        runtime/<scope>-<channel>/<version> of the session holding
        EBWebView\\x64\\EmbeddedBrowserWebView.dll (unless with_dll is false)
        and the browser's executable msedgewebview2.exe (a placeholder file;
        unless with_browser is false), named by the value EBWebView under the
        channel's ClientState key of the machine or the user. Returns the
        folder's Windows path."""
        if not self.runtime_dll:
            raise HarnessError("TALVO_WEBVIEW2_RUNTIME is not set: no stand-in runtime to install")
        folder = self.tmp / "runtime" / f"{scope}-{channel}" / version
        dll_folder = folder / "EBWebView" / "x64"
        dll_folder.mkdir(parents=True, exist_ok=True)
        if with_dll:
            shutil.copy2(self.runtime_dll, dll_folder / "EmbeddedBrowserWebView.dll")
        if with_browser:
            (folder / "msedgewebview2.exe").write_bytes(b"MZ")
        windows_folder = windows_path(folder)
        key = UPDATER_KEYS[scope] + "\\ClientState\\" + CHANNEL_IDS[channel]
        self.reg_add(key, "EBWebView", "REG_SZ", windows_folder)
        return windows_folder

    def uninstall_runtime(self):
        for key in UPDATER_KEYS.values():
            self.wine("reg", "delete", key, "/f", check=False)

    def _start_prefix(self):
        if self.copy_prefix:
            self.prefix = self.tmp / "prefix"
            subprocess.run(["cp", "-a", str(self.fixture_prefix), str(self.prefix)], check=True)
        else:
            self.prefix = self.fixture_prefix
        self.env = {
            **os.environ,
            "WINEPREFIX": str(self.prefix),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
        }
        # One server for the whole session, started with no inherited
        # pipes; the tear-down ends it. A server that an earlier program of
        # the prefix left (a program run without a session lingers a few
        # seconds after its end, with the desktop of its own display, or of
        # none) goes first: `wineserver -p` would leave it running rather
        # than start one, and the session's programs would get that desktop
        # and fail to make their windows. The tests of one prefix take turns,
        # so it serves no one. (Its messages go through a file: the server
        # keeps a pipe open.)
        self._end_server()
        with tempfile.TemporaryFile() as said:
            code = subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=said, timeout=TIMEOUT).returncode
            if code != 0:
                said.seek(0)
                raise HarnessError(f"wineserver -p failed with {code}: " + said.read().decode(errors="replace").strip())

    def _end_server(self):
        for flag in ("-k", "-w"):
            subprocess.run(["wineserver", flag], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)

    def _start_xvfb(self):
        # -displayfd: the server picks a free display and writes its number.
        read_end, write_end = os.pipe()
        errors = tempfile.TemporaryFile()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=errors)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + TIMEOUT
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            errors.seek(0)
            said = errors.read()[-2000:].decode(errors="replace").strip()
            raise HarnessError("Xvfb did not start" + (": " + said if said else ""))
        errors.close()
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    # ---- programs ----

    def run_folder(self, exe):
        """A folder with the program (and the stand-in runtime, if any)."""
        folder = self.tmp / f"run-{len(self.apps)}"
        folder.mkdir()
        target = folder / exe.name
        shutil.copy2(exe, target)
        if self.runtime == "beside":
            if not self.loader:
                raise HarnessError("TALVO_WEBVIEW2_LOADER is not set: no stand-in loader")
            shutil.copy2(self.loader, folder / "WebView2Loader.dll")
        return target

    def start(self, exe=None, args=(), env=None):
        exe = self.run_folder(Path(exe) if exe else self.exe)
        stderr_path = self.tmp / f"stderr-{len(self.apps)}.txt"
        stdout_path = self.tmp / f"stdout-{len(self.apps)}.txt"
        env = dict(env or {})
        if "TALVO_FAKE_WEBVIEW2" not in env:
            control = self.tmp / f"control-{len(self.apps)}"
            control.mkdir()
            env["TALVO_FAKE_WEBVIEW2"] = windows_path(control)
            self.control_folders.append(control)
        with open(stderr_path, "wb") as err, open(stdout_path, "wb") as out:
            popen = subprocess.Popen(["wine", str(exe), *args], env={**self.env, **env},
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                     cwd=str(exe.parent))
        app = App(popen, stderr_path, stdout_path)
        self.apps.append(app)
        return app

    def wine(self, *args, timeout=TIMEOUT, check=True):
        """Runs a Windows program to its end; returns (exit code, stdout).

        Output goes through a file, not a pipe: processes that Wine starts on
        the side (wineserver, services) inherit the handles and would hold a
        pipe open long after the program ended."""
        with tempfile.TemporaryFile(dir=self.tmp) as out:
            try:
                code = subprocess.run(["wine", *map(str, args)], env=self.env, stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.DEVNULL, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise HarnessError(f"wine {args} did not end within {timeout} s")
            out.seek(0)
            text = out.read().decode(errors="replace")
        if check and code != 0:
            raise HarnessError(f"wine {args} failed with {code}")
        return code, text

    def reg_add(self, key, name, kind, data):
        self.wine("reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f")

    # ---- probing ----

    def probe(self, *args):
        return self.wine(self.winprobe, *args, check=False)

    def metrics(self):
        code, out = self.probe("metrics")
        if code != 0:
            raise HarnessError(f"winprobe metrics failed with {code}")
        return _key_values(out)

    def windows(self, title=TITLE):
        """[(hwnd, pid)] of the top-level windows with the title."""
        code, out = self.probe("list", title)
        return [tuple(line.split()) for line in out.splitlines() if line.strip()]

    def info(self, title=TITLE, hwnd=None):
        code, out = self.probe("info", title, *([hwnd] if hwnd else []))
        return _key_values(out) if code == 0 else None

    def wait_window(self, title=TITLE, hwnd=None, count=1, timeout=TIMEOUT, app=None):
        """Polls until `count` windows with the title exist; returns the info
        of the one named (or the first)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if app is not None and not app.running():
                raise HarnessError(f"the program ended with {app.popen.returncode} before its window appeared:\n"
                                   + app.stderr())
            found = self.windows(title)
            if len(found) >= count:
                info = self.info(title, hwnd or found[0][0])
                if info and info.get("visible") == "1":
                    return info
            time.sleep(0.3)
        raise HarnessError(f"no window {title!r} within {timeout} s")

    def send(self, action, title=TITLE, hwnd=None):
        code, _ = self.probe("send", title, action, *([hwnd] if hwnd else []))
        if code != 0:
            raise HarnessError(f"winprobe send {action} failed with {code}")

    def x_property(self, name, title=TITLE):
        """An X11 property of the window that Wine made for the title."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                              text=True, timeout=TIMEOUT).stdout
        ids = [line.split()[0] for line in tree.splitlines() if f'"{title}"' in line]
        if not ids:
            return None
        out = subprocess.run(["xprop", "-id", ids[0], name], env=self.env, capture_output=True,
                             text=True, timeout=TIMEOUT).stdout
        return out

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
        return Path(path)


def _program_backtraces(text, names):
    """The frames of winedbg's "bt all" that belong to the named programs'
    threads, one short line each: number, function (if known) and module
    (with the offset where the module has no symbols)."""
    out, keep = [], False
    for line in text.splitlines():
        if line.startswith("Backtracing for thread"):
            keep = any(name in line for name in names)
            if keep:
                out.append(line)
            continue
        frame = re.match(r"\s*(?:=>)?\s*(\d+) 0x[0-9a-f]+ (.*)$", line) if keep else None
        if not frame:
            continue
        number, rest = frame.groups()
        if rest.startswith("in "):
            out.append(f"  {number} {rest.split(') ', 1)[0]})")
        else:
            function = re.split(r"[(\s]", rest, maxsplit=1)[0]
            modules = re.findall(r" in ([\w.\-]+) \(", rest)
            out.append(f"  {number} {function} in {modules[-1] if modules else '?'}")
    return out


def _name_functions(frames, module, link_map):
    """Adds to each frame in `module` at an offset the function there, from
    the module's link map (the linker's, written beside the executable)."""
    try:
        text = link_map.read_text(errors="replace")
    except OSError:
        return frames
    base, symbols = None, []
    for line in text.splitlines():
        found = re.match(r"\s+0x([0-9a-f]{16})\s{2,}([^\s0].*)$", line)
        if not found:
            continue
        address, name = int(found[1], 16), found[2].strip()
        if name.startswith("__image_base__ = "):
            base = address
        elif " = " not in name:
            symbols.append((address, name))
    if base is None:
        return frames
    symbols.sort()
    starts = [address for address, _ in symbols]
    named = []
    for frame in frames:
        at = re.search(rf" in {re.escape(module)} \(\+0x([0-9a-f]+)\)$", frame)
        index = bisect.bisect_right(starts, base + int(at[1], 16)) - 1 if at else -1
        named.append(f"{frame} {symbols[index][1][:140]}" if index >= 0 else frame)
    return named


def _key_values(text):
    out = {}
    for line in text.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            out[key.strip()] = value.strip()
    return out


def poll(predicate, timeout=TIMEOUT, interval=0.3, message="condition"):
    """Waits until predicate() is true; returns its value."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise HarnessError(f"{message} not reached within {timeout} s")
