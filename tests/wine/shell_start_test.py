"""The main window as it opens: title, client size, centred position for the
screen and Wine's frame, styles, class, icon and host child window; command
line arguments change nothing; two instances run side by side."""

import os
import subprocess
import unittest

from harness import Session, parse_pair, poll

WS_OVERLAPPEDWINDOW = 0x00CF0000
WS_CLIPSIBLINGS = 0x04000000
WS_VISIBLE = 0x10000000
WS_CHILD = 0x40000000
WS_CLIPCHILDREN = 0x02000000
WS_EX_WINDOWEDGE = 0x100
WS_EX_ACCEPTFILES = 0x10
WS_EX_APPWINDOW = 0x40000
CS_VREDRAW, CS_HREDRAW, CS_DBLCLKS = 0x1, 0x2, 0x8


def trunc_div2(value):
    """Halves with truncation toward zero, as 32-bit C arithmetic does."""
    return -((-value) // 2) if value < 0 else value // 2


def centred_position(metrics, scale=1.0, inner=(1140, 780)):
    """The centring rule over what Wine reports: the frame of the overlapped
    style (left, right and top only) and the primary work area."""
    fl, ft, fr, _ = parse_pair(metrics["frame"])
    wl, wt, wr, wb = parse_pair(metrics["work_area"])
    width = round(inner[0] * scale) + (fr - fl)
    height = round(inner[1] * scale) - ft
    return trunc_div2(wr - wl - width) + wl, trunc_div2(wb - wt - height) + wt


class MainWindow(unittest.TestCase):
    def check_main_window(self, s, info):
        self.assertEqual(parse_pair(info["client_size"]), (1140, 780))
        left, top, _, _ = parse_pair(info["window_rect"])
        self.assertEqual((left, top), centred_position(s.metrics()))
        self.assertEqual(int(info["style"], 16), WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_VISIBLE)
        self.assertEqual(int(info["ex_style"], 16), WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES | WS_EX_APPWINDOW)

    def test_window_opens_centred_with_its_styles(self):
        with Session() as s:
            app = s.start()
            info = s.wait_window(app=app)
            self.check_main_window(s, info)
            self.assertEqual(int(info["class_style"], 16), CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS)
            self.assertEqual((info["class_icon"], info["class_cursor"], info["class_background"]), ("0", "0", "0"))
            self.assertEqual(info["foreground"], "1", "shown activated")
            # The small icon is the 32 x 32 default window icon; Wine hands
            # it to X as the window's icon.
            self.assertIn("Icon (32 x 32)", s.x_property("_NET_WM_ICON") or "")
            # The web view's host child covers the client area.
            cx, cy = parse_pair(info["client_origin"])
            self.assertEqual(parse_pair(info["child_rect"]), (cx, cy, cx + 1140, cy + 780))
            child_style = int(info["child_style"], 16)
            self.assertEqual(child_style & (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE),
                             WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE)
            s.send("close")
            self.assertEqual(app.wait(), 0)
            self.assertEqual(app.stderr(), "")

    def test_command_line_arguments_change_nothing(self):
        with Session() as s:
            app = s.start(args=["--devtools", "https://example.com/", "/?", "--help"])
            self.check_main_window(s, s.wait_window(app=app))
            s.send("close")
            self.assertEqual(app.wait(), 0)

    def test_window_opens_after_a_program_without_display(self):
        # A Windows program run in the prefix without a display (a unit test
        # under ctest) leaves Wine's server and desktop running a while after
        # it ends; a session started then must not inherit them.
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(WINEPREFIX=os.environ["TALVO_WINEPREFIX"], WINEDEBUG="-all")
        subprocess.run(["wine", os.environ["TALVO_WINPROBE"], "metrics"], env=env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
        with Session() as s:
            app = s.start()
            self.check_main_window(s, s.wait_window(app=app))
            s.send("close")
            self.assertEqual(app.wait(), 0)

    def test_two_instances_run_side_by_side(self):
        with Session() as s:
            first = s.start()
            s.wait_window(app=first)
            second = s.start()
            s.wait_window(count=2, app=second)
            windows = s.windows()
            self.assertEqual(len({pid for _, pid in windows}), 2, windows)
            # Closing one leaves the other open.
            s.send("close", hwnd=windows[0][0])
            poll(lambda: not first.running() or not second.running(), message="one instance ending")
            ended, other = (first, second) if not first.running() else (second, first)
            self.assertEqual(ended.wait(), 0)
            self.assertTrue(other.running())
            self.assertEqual([w for w, _ in s.windows()], [windows[1][0]])
            s.send("close", hwnd=windows[1][0])
            self.assertEqual(other.wait(), 0)


if __name__ == "__main__":
    unittest.main()
