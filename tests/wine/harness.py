"""End-to-end harness: talvo-desktop.exe (or a test-only build of it) under
Wine on a private Xvfb display, driven from the outside with winprobe.exe.

The test's CMake registration passes the paths through the environment:

    TALVO_EXE             talvo-desktop.exe
    TALVO_WINPROBE        winprobe.exe
    TALVO_WINEPREFIX      the fixture's Wine prefix
    TALVO_TEST_APPS       folder of the test-only builds (hookfail.exe, ...)
    TALVO_WEBVIEW2_LOADER optional: the stand-in runtime (WebView2Loader.dll),
                          copied next to the program when it is given

Typical use:

    with Session() as s:
        app = s.start()
        info = s.wait_window()
        s.send("close")
        assert app.wait() == 0

Everything a session started (Xvfb, Wine processes, the copied prefix and the
run folder) is gone when the `with` block ends.
"""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

TITLE = "TALVO Desktop"
TIMEOUT = 60.0


class HarnessError(AssertionError):
    pass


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
    def __init__(self, copy_prefix=False, log_pixels=None, windows_version=None, screen="1920x1080x24"):
        """copy_prefix: run in a private copy of the fixture's prefix (needed
        when a test changes the registry); log_pixels: the system DPI Wine
        reports; windows_version: the version Wine reports, e.g. "win10"
        (both imply copy_prefix)."""
        self.exe = _env_path("TALVO_EXE")
        self.winprobe = _env_path("TALVO_WINPROBE")
        self.loader = _env_path("TALVO_WEBVIEW2_LOADER", required=False)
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
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for app in self.apps:
            if app.running():
                app.popen.kill()
        if getattr(self, "prefix", None):
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=TIMEOUT)
            subprocess.run(["wineserver", "-w"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=TIMEOUT)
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
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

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
        # pipes; the tear-down ends it.
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT)

    def _start_xvfb(self):
        # -displayfd: the server picks a free display and writes its number.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
            raise HarnessError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    # ---- programs ----

    def run_folder(self, exe):
        """A folder with the program (and the stand-in runtime, if any)."""
        folder = self.tmp / f"run-{len(self.apps)}"
        folder.mkdir()
        target = folder / exe.name
        shutil.copy2(exe, target)
        if self.loader:
            shutil.copy2(self.loader, folder / "WebView2Loader.dll")
        return target

    def start(self, exe=None, args=(), env=None):
        exe = self.run_folder(Path(exe) if exe else self.exe)
        stderr_path = self.tmp / f"stderr-{len(self.apps)}.txt"
        stdout_path = self.tmp / f"stdout-{len(self.apps)}.txt"
        with open(stderr_path, "wb") as err, open(stdout_path, "wb") as out:
            popen = subprocess.Popen(["wine", str(exe), *args], env={**self.env, **(env or {})},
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
