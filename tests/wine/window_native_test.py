"""Runs the in-process tests of the native window (a GoogleTest program of
the Windows build) under Wine on a private display; then, with the program
and the stand-in runtime, what the open window passes on: window messages
to the web view, the web view's focus to the window's events, and a page
title that leaves the window title alone."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wine_fake"))
import fakewv2  # noqa: E402  (the stand-in runtime's control channel)
from harness import TITLE, Session, poll, test_app  # noqa: E402

# What happens to the open window -> what must follow:
#   ("log", event)    the stand-in logs that call after the stimulus
#   ("stderr", line)  the test build reports that window event
#   ("title", None)   the window keeps its title
ROWS = {
    "WM_MOVE": (("winprobe", "move"), ("log", "parent_position_changed")),
    "WM_SETFOCUS": (("winprobe", "setfocus"), ("log", "move_focus")),
    "WM_ENTERSIZEMOVE": (("winprobe", "entersizemove"), ("log", "move_focus")),
    "GotFocus": (("channel", "got_focus", {}), ("stderr", "focus=1")),
    "LostFocus": (("channel", "lost_focus", {}), ("stderr", "focus=0")),
    "page title": (("channel", "document_title_changed", {"title": "Page title"}), ("title", None)),
}


class NativeWindowInProcess(unittest.TestCase):
    def test_native_window_handlers(self):
        # A private prefix: the test changes the drag-full-windows setting.
        # A screen that holds the window at 144 DPI.
        with Session(copy_prefix=True, screen="3000x2000x24") as s:
            exe = test_app("native").with_name("window_native_wine_test.exe")
            app = s.start(exe)
            code = app.wait(timeout=120)
            self.assertEqual(code, 0, app.stdout()[-6000:] + app.stderr()[-2000:])


class OpenWindowPassesOn(unittest.TestCase):
    def test_each_row(self):
        with Session() as s:
            channel = fakewv2.Channel(s.tmp / "control")
            channel.configure()
            app = s.start(test_app("eventwatch"), env=channel.environment())
            s.wait_window(app=app)
            channel.wait_for("navigate")
            for what, (stimulus, (kind, expected)) in ROWS.items():
                with self.subTest(what):
                    last = channel.log()[-1]["seq"]
                    reports = len(app.stderr().splitlines())
                    if stimulus[0] == "winprobe":
                        s.send(stimulus[1])
                    else:
                        channel.call(stimulus[1], **stimulus[2])
                    if kind == "log":
                        channel.wait_for(expected, after_seq=last, timeout=10)
                    elif kind == "stderr":
                        poll(lambda: app.stderr().splitlines()[reports:] == [expected], timeout=10,
                             message=f"the report {expected!r}")
                    else:
                        self.assertEqual(len(s.windows(TITLE)), 1)
                        self.assertEqual(s.windows(stimulus[2]["title"]), [])
            s.send("close")
            self.assertEqual(app.wait(), 0)


if __name__ == "__main__":
    unittest.main()
