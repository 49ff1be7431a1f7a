"""The main window at 96 and 144 DPI (Wine's LogPixels) on screens of
several sizes: where it fits, the client size at the scale factor and the
centred position exactly; where it does not, inside the work area, centred,
as large as the work area allows and never below the minimum (a screen too
small even for that keeps the title bar on it). In every case the minimum
tracking size the window answers (760 x 520 logical, framed at its DPI)."""

import unittest

from harness import Session, parse_pair
from shell_start_test import centred_position

CASES = [
    # DPI, screen, whether 1140 x 780 logical with its frame fits.
    (96, "1920x1080x24", True),
    (144, "2880x1620x24", True),
    (96, "1366x768x24", False),
    (144, "1920x1080x24", False),
    (144, "1366x768x24", False),  # not even 520 logical fit in height
]


class Dpi(unittest.TestCase):
    def check_axis(self, axis, near, far, client, work, frame, requested, minimum):
        """One direction of a window that did not fit as requested."""
        work_near, work_far = work
        room = work_far - work_near - frame
        self.assertEqual(client, max(min(requested, room), minimum), f"{axis}: client as large as the room allows")
        if client + frame <= work_far - work_near:
            self.assertTrue(work_near <= near and far <= work_far, f"{axis}: {near}..{far} outside {work}")
            self.assertLessEqual(abs((near - work_near) - (work_far - far)), 1, f"{axis}: not centred")
        else:
            self.assertEqual(near, work_near, f"{axis}: the title bar must stay on the screen")

    def test_size_position_and_minimum_at_each_dpi(self):
        for dpi, screen, fits in CASES:
            with self.subTest(dpi=dpi, screen=screen), Session(log_pixels=dpi, screen=screen) as s:
                scale = dpi / 96
                app = s.start()
                info = s.wait_window(app=app)
                metrics = s.metrics()
                self.assertEqual(int(metrics["system_dpi"]), dpi)
                requested = (round(1140 * scale), round(780 * scale))
                minimum = (round(760 * scale), round(520 * scale))
                client = parse_pair(info["client_size"])
                left, top, right, bottom = parse_pair(info["window_rect"])
                # Wine has one DPI for every monitor, so the window's frame at
                # its DPI is the one winprobe computes at the system DPI.
                fl, ft, fr, fb = parse_pair(info["own_frame"])
                if fits:
                    self.assertEqual(client, requested)
                    self.assertEqual((left, top), centred_position(metrics, scale))
                else:
                    wl, wt, wr, wb = parse_pair(metrics["work_area"])
                    self.check_axis("x", left, right, client[0], (wl, wr), fr - fl, requested[0], minimum[0])
                    self.assertLess(client[1], requested[1], "the height did not fit")
                    self.check_axis("y", top, bottom, client[1], (wt, wb), fb - ft, requested[1], minimum[1])
                self.assertEqual(parse_pair(info["min_track"]), (minimum[0] + fr - fl, minimum[1] + fb - ft))
                s.send("close")
                self.assertEqual(app.wait(), 0)


if __name__ == "__main__":
    unittest.main()
