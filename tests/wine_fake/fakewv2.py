"""The test side of the stand-in WebView2 runtime's control channel.

The stand-in (tests/support/fake_webview2, built as WebView2Loader.dll) reads
the environment variable TALVO_FAKE_WEBVIEW2, a folder. In it:

- config.json, read once at start:
    {"omit": ["ICoreWebView2Settings9", "ICoreWebView2Environment10", ...],
     "fail": {"Navigate": "E_ACCESSDENIED",
              "AddScriptToExecuteOnDocumentCreated": {"hresult": "0x80004005", "nth": 2}, ...},
     "version": "143.0.3650.58" | "no runtime",
     "navigate_raises_events": true,
     "delay_ms": {"controller_completion": 3000},
     "never_complete": ["controller_completion"]}
  "omit" lists exactly the interfaces whose QueryInterface answers
  E_NOINTERFACE (a real runtime without ICoreWebView2_4 lacks every later one
  too: list those as well where it matters).
  Fail points are the method names (put_IsStatusBarEnabled, add_GotFocus,
  CreateCoreWebView2ControllerWithOptions, ...) plus environment_completion,
  controller_completion and script_completion. "delay_ms" holds the
  controller's completion back for that long (the main thread keeps running);
  "never_complete" holds those completions back for good (logged as
  completion_held), and from then on any call but QueryInterface, AddRef and
  Release is a strict violation of kind "abandoned".
- log.jsonl, one JSON object per line: {"seq": n, "event": ..., "cmd": id?, ...}.
- cmd-NNNN.json, commands run on the program's main thread; each ends with a
  "command_done" line, after the "answer" lines of the events it raised:
    navigate {uri, redirects?}            NavigationStarting, then ContentLoading
                                          and NavigationCompleted unless cancelled
    navigation_starting {uri, is_redirect?}
    content_loading, navigation_completed {is_success?, web_error_status?}
    new_window_requested {uri, features?: {left, top, width, height}}
    web_resource_requested {uri, method?, headers?: [[name, value]...], body?, context?}
    web_message_received {source, text} (a string) or {source, json} (any other value)
    download_starting {uri, result_file_path, mime_type?}
    window_close_requested, got_focus, lost_focus, document_title_changed {title}
    contains_full_screen_element_changed {value}
    state                                 the stand-in's view (bounds, visibility, ...)
    batch {commands: [...]}               several commands in one turn of the main thread
  Deferred answers arrive later as "deferral_completed" with the same "cmd".

What the stand-in logs by itself (event names): version_probe,
create_environment (folders), environment_options (every getter's answer),
create_controller, setting (interface, name, value), color_scheme,
register / unregister, add_script, filter, navigate, bounds, visibility,
move_focus, parent_position_changed, allow_external_drop, response_created,
execute_script, post_web_message, controller_close, destroyed (with the
number of live objects left), injected_failure.

Typical use:

    channel = Channel(tmp_folder)
    channel.configure(omit=["ICoreWebView2_22"])
    proc = subprocess.Popen([...], env={**os.environ, **channel.environment()})
    channel.wait_for("navigate")
    answer = channel.answer("navigation_starting", uri="https://elsewhere.test/")
    assert answer["cancel"] is True
"""

import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

DEFAULT_TIMEOUT = 30.0


def windows_path(path):
    """The path as a Windows program under Wine sees it (drive Z: is /)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class ChannelTimeout(AssertionError):
    pass


class Channel:
    def __init__(self, folder=None, alive=None):
        """alive: a callable, false once the program has ended; a wait then
        fails at once instead of at its timeout (nothing more will come)."""
        self.folder = Path(folder) if folder else Path(tempfile.mkdtemp(prefix="fakewv2-"))
        self.folder.mkdir(parents=True, exist_ok=True)
        self.alive = alive
        self._next_command = 1

    # ---- setup ----

    def configure(self, omit=(), fail=None, version=None, navigate_raises_events=True, **extra):
        """Writes config.json; call before the program starts."""
        config = {"omit": list(omit), "fail": dict(fail or {}), "navigate_raises_events": navigate_raises_events}
        if version is not None:
            config["version"] = version
        config.update(extra)
        (self.folder / "config.json").write_text(json.dumps(config), encoding="utf-8")

    def environment(self):
        """The variables to add to the program's environment."""
        return {"TALVO_FAKE_WEBVIEW2": windows_path(self.folder)}

    def reset(self):
        """Clears the log and pending commands (for another run in the same folder)."""
        for path in self.folder.glob("cmd-*.json*"):
            path.unlink()
        (self.folder / "log.jsonl").unlink(missing_ok=True)

    # ---- the log ----

    def log(self):
        """Every complete line of the log, as dicts, in order."""
        try:
            text = (self.folder / "log.jsonl").read_text(encoding="utf-8", errors="replace")
        except FileNotFoundError:
            return []
        lines = text.split("\n")
        return [json.loads(line) for line in lines[:-1] if line.strip()]

    def events(self, event, **fields):
        """The log entries of one kind whose fields match."""
        return [e for e in self.log() if e.get("event") == event and _matches(e, fields)]

    def wait_for(self, event, timeout=DEFAULT_TIMEOUT, after_seq=0, **fields):
        """The first entry of kind `event` (a name or a predicate) with seq > after_seq."""
        deadline = time.monotonic() + timeout
        while True:
            # Asked before the log is read: the last lines of an ended program are in it.
            ended = self.alive is not None and not self.alive()
            for entry in self.log():
                if entry.get("seq", 0) <= after_seq:
                    continue
                if callable(event):
                    if event(entry):
                        return entry
                elif entry.get("event") == event and _matches(entry, fields):
                    return entry
            if ended:
                raise ChannelTimeout(f"no log entry {event!r} {fields}: the program has ended")
            if time.monotonic() > deadline:
                raise ChannelTimeout(f"no log entry {event!r} {fields} within {timeout} s")
            time.sleep(0.05)

    # ---- commands ----

    def send(self, command, **args):
        """Drops a command file; returns its id (the "cmd" of its log entries)."""
        cid = self._next_command
        self._next_command += 1
        name = self.folder / f"cmd-{cid:04d}.json"
        partial = name.with_suffix(".json.tmp")
        partial.write_text(json.dumps({"command": command, **args}), encoding="utf-8")
        os.replace(partial, name)
        return cid

    def call(self, command, timeout=DEFAULT_TIMEOUT, **args):
        """Sends a command and waits until it has run; returns its log entries."""
        cid = self.send(command, **args)
        self.wait_for("command_done", timeout=timeout, cmd=cid)
        return [e for e in self.log() if e.get("cmd") == cid]

    def answer(self, command, timeout=DEFAULT_TIMEOUT, **args):
        """Sends an event command; returns the program's answer to the (last) event it raised."""
        entries = self.call(command, timeout=timeout, **args)
        answers = [e for e in entries if e["event"] in ("answer", "command_rejected")]
        if not answers:
            raise AssertionError(f"{command}: no answer in {entries}")
        return answers[-1]

    def deferral(self, cid, timeout=DEFAULT_TIMEOUT):
        """The completion of the deferral taken while command `cid` ran."""
        return self.wait_for("deferral_completed", timeout=timeout, cmd=cid)

    def state(self, timeout=DEFAULT_TIMEOUT):
        """The stand-in's view of the newest controller and web view."""
        entries = self.call("state", timeout=timeout)
        return next(e for e in entries if e["event"] == "state")


def _matches(entry, fields):
    return all(entry.get(key) == value for key, value in fields.items())


def _wineserver(*flags):
    if not os.environ.get("WINEPREFIX"):
        return  # not the tests' prefix: a user's own server is left alone
    for flag in flags:
        subprocess.run(["wineserver", flag], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)


class Xvfb:
    """A private X display for Wine's windows (a context manager), with a
    Wine server of the prefix (WINEPREFIX) that lives as long as it: one left
    by an earlier program goes first, so that the desktop Wine makes is on
    this display, and this one goes before the display does."""

    def __init__(self, size="1280x1024x24"):
        self.size = size
        self.process = None
        self.display = None

    def __enter__(self):
        for number in range(90, 190):
            if Path(f"/tmp/.X11-unix/X{number}").exists() or Path(f"/tmp/.X{number}-lock").exists():
                continue
            process = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", self.size, "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and process.poll() is None:
                if Path(f"/tmp/.X11-unix/X{number}").exists():
                    self.process, self.display = process, f":{number}"
                    _wineserver("-k", "-w", "-p")
                    return self
                time.sleep(0.05)
            process.kill()
            process.wait()
        raise RuntimeError("no X display could be started")

    def __exit__(self, *exc):
        if self.process:
            _wineserver("-k", "-w")
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False


def launch(program, channel, display, args=(), **popen):
    """Starts a Windows program under Wine with the channel's environment on
    `display`; stdout and stderr are captured as text unless given."""
    env = {**os.environ, **channel.environment(), "DISPLAY": display, **popen.pop("env", {})}
    popen.setdefault("stdout", subprocess.PIPE)
    popen.setdefault("stderr", subprocess.PIPE)
    return subprocess.Popen(["wine", str(program), *args], env=env, text=True, **popen)


def copy_loader(dll, folder):
    """Puts the stand-in next to a program: the product loads WebView2Loader.dll
    only from its own folder."""
    target = Path(folder) / "WebView2Loader.dll"
    shutil.copyfile(dll, target)
    return target
