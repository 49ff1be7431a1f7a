"""What the web view's end-to-end tests share: a run folder with the program
(and, when wanted, the stand-in runtime next to it), one start of the
program under Wine on a private X display, dialogprobe, and the exit."""

import argparse
import getpass
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wine_fake"))
import fakewv2  # noqa: E402  (the stand-in runtime's control channel)

IDENTIFIER = "com.talvo-lab.desktop"
TITLE = "TALVO Desktop"
START_ADDRESS = "https://app.talvo-lab.com/"


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--loader", required=True)
    parser.add_argument("--probe", required=True)
    return parser.parse_args()


def profile_folder():
    """The profile folder as Wine's local application-data folder holds it."""
    prefix = Path(os.environ.get("WINEPREFIX", Path.home() / ".wine"))
    return prefix / "drive_c" / "users" / getpass.getuser() / "AppData" / "Local" / IDENTIFIER


class Run:
    """One start of the program (a context manager). With `stand_in` the
    stand-in WebView2Loader.dll sits next to the executable and `channel`
    steers and observes it."""

    def __init__(self, args, stand_in=True, omit=(), fail=None, version=None, exe_name="talvo-desktop.exe",
                 windows_version=None):
        self.args = args
        self.folder = Path(tempfile.mkdtemp(prefix="talvo-webview-"))
        self.exe = self.folder / exe_name
        self.windows_version = windows_version
        shutil.copyfile(args.exe, self.exe)
        self.channel = fakewv2.Channel(self.folder / "control")
        if stand_in:
            fakewv2.copy_loader(args.loader, self.folder)
            self.channel.configure(omit=omit, fail=fail, version=version)
        self.stderr_path = self.folder / "stderr.txt"
        self.display = fakewv2.Xvfb()
        self.process = None

    def __enter__(self):
        self.display.__enter__()
        self.env = {**os.environ, "DISPLAY": self.display.display, "WINEDEBUG": "-all",
                    **self.channel.environment()}
        if self.windows_version:
            # Wine's per-program setting: only an executable of this name sees it.
            key = "HKCU\\Software\\Wine\\AppDefaults\\" + self.exe.name
            subprocess.run(["wine", "reg", "add", key, "/v", "Version", "/d", self.windows_version, "/f"],
                           env=self.env, check=True, capture_output=True)
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(["wine", str(self.exe)], cwd=self.folder, env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        return self

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        self.display.__exit__(*exc)
        shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def probe(self, title=TITLE, action=None, wait=40):
        """dialogprobe's view of the window titled `title` (None if it never showed)."""
        command = ["wine", self.args.probe, title, "--wait", str(wait)]
        if action:
            command.append(action)
        done = subprocess.run(command, env=self.env, capture_output=True, timeout=wait + 30)
        if done.returncode != 0:
            return None
        return json.loads(done.stdout.decode("utf-8"))

    def exit_code(self, timeout=40):
        return self.process.wait(timeout=timeout)

    def stderr(self):
        return self.stderr_path.read_text(encoding="utf-8", errors="replace")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: expected {expected!r}, got {actual!r}")


def main(test):
    """Runs `test(args)`; a failed check ends the process with code 1."""
    args = arguments()
    try:
        test(args)
    except AssertionError as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("ok")
