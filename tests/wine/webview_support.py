"""What the web view's end-to-end tests share, on top of the harness: one
start of the program with the stand-in WebView2 runtime next to it (or
without any runtime), its control channel, and dialogprobe for the windows
that winprobe does not look into (the missing-runtime dialog, the main
window's child windows)."""

import getpass
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "wine_fake"))
import fakewv2  # noqa: E402  (the stand-in runtime's control channel)
import harness  # noqa: E402

IDENTIFIER = "com.talvo-lab.desktop"
TITLE = harness.TITLE
START_ADDRESS = "https://app.talvo-lab.com/"


def profile_folder():
    """The profile folder as the fixture prefix's local application-data
    folder holds it."""
    prefix = Path(os.environ["TALVO_WINEPREFIX"])
    return prefix / "drive_c" / "users" / getpass.getuser() / "AppData" / "Local" / IDENTIFIER


class Run:
    """One start of the program (a context manager) with the stand-in
    runtime, which `channel` steers and observes: installed for the machine
    (runtime="machine", the default), for the user ("user"), as
    WebView2Loader.dll next to the executable ("beside"), or not at all
    (stand_in=False). `exe_name` runs a copy under another name, and
    `windows_version` makes Wine report that version to that name only;
    `never_complete` names completions the stand-in holds back for good;
    `before_start(session)` may install more before the program starts."""

    def __init__(self, stand_in=True, omit=(), fail=None, version=None, exe_name=None, windows_version=None,
                 runtime="machine", before_start=None, env=None, never_complete=()):
        self.session = harness.Session(runtime=runtime if stand_in else None)
        self.before_start = before_start
        self.extra_env = env or {}
        self.stand_in = stand_in
        self.config = {"omit": omit, "fail": fail, "version": version, "never_complete": list(never_complete)}
        self.exe_name = exe_name
        self.windows_version = windows_version
        self.app = None

    def __enter__(self):
        self.session.__enter__()
        try:
            self.dialogprobe = Path(os.environ["TALVO_DIALOGPROBE"])
            self.channel = fakewv2.Channel(self.session.tmp / "control")
            exe = Path(self.session.exe)
            if self.exe_name:
                renamed = self.session.tmp / "renamed" / self.exe_name
                renamed.parent.mkdir()
                shutil.copy2(exe, renamed)
                exe = renamed
            if self.windows_version:
                # Wine's per-program setting: only an executable of this name sees it.
                self.session.reg_add("HKCU\\Software\\Wine\\AppDefaults\\" + exe.name, "Version", "REG_SZ",
                                     self.windows_version)
            if self.stand_in:
                self.channel.configure(**self.config)
            if self.before_start:
                self.before_start(self.session)
            self.session.control_folders.append(self.channel.folder)
            self.env = self.session.env
            self.app = self.session.start(exe=exe, env={**self.channel.environment(), **self.extra_env})
            self.channel.alive = self.app.running
        except BaseException:
            self.session.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        return self.session.__exit__(*exc)

    def probe(self, title=TITLE, action=None, wait=40):
        """dialogprobe's view of the window titled `title` (None if it never showed)."""
        command = ["wine", str(self.dialogprobe), title, "--wait", str(wait)]
        if action:
            command.append(action)
        done = subprocess.run(command, env=self.env, capture_output=True, timeout=wait + 30)
        if done.returncode != 0:
            return None
        return json.loads(done.stdout.decode("utf-8"))

    def exit_code(self, timeout=60):
        return self.app.wait(timeout=timeout)

    def stderr(self):
        return self.app.stderr()


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(condition, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return False


def main(test):
    """Runs `test()`; a failed check ends the process with code 1."""
    try:
        test()
    except AssertionError as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("ok")
