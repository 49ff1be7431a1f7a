"""The main window at 96 and 144 DPI (Wine's LogPixels): the client size at
the scale factor, the centred position, and the minimum tracking size the
window answers (760 x 520 logical, framed at the window's DPI)."""

import unittest

from harness import Session, parse_pair
from shell_start_test import centred_position

CASES = [
    # DPI, screen: large enough at 144 DPI for the centred window to fit.
    (96, "1920x1080x24"),
    (144, "2880x1620x24"),
]


class Dpi(unittest.TestCase):
    def test_size_position_and_minimum_at_each_dpi(self):
        for dpi, screen in CASES:
            with self.subTest(dpi=dpi), Session(log_pixels=dpi, screen=screen) as s:
                scale = dpi / 96
                app = s.start()
                info = s.wait_window(app=app)
                metrics = s.metrics()
                self.assertEqual(int(metrics["system_dpi"]), dpi)
                self.assertEqual(parse_pair(info["client_size"]), (round(1140 * scale), round(780 * scale)))
                left, top, _, _ = parse_pair(info["window_rect"])
                self.assertEqual((left, top), centred_position(metrics, scale))
                # Wine has one DPI for every monitor, so the window's frame at
                # its DPI is the one winprobe computes at the system DPI.
                fl, ft, fr, fb = parse_pair(info["own_frame"])
                self.assertEqual(parse_pair(info["min_track"]),
                                 (round(760 * scale) + fr - fl, round(520 * scale) + fb - ft))
                s.send("close")
                self.assertEqual(app.wait(), 0)


if __name__ == "__main__":
    unittest.main()
