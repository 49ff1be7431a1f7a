"""Every close route ends the process with exit code 0 and nothing on
standard error."""

import unittest

from harness import Session

# The taskbar's close command arrives as the system menu's SC_CLOSE.
ROUTES = {
    "close button (WM_CLOSE)": "close",
    "system menu / taskbar (SC_CLOSE)": "sysclose",
    "Alt+F4 (default key handling)": "altf4",
}


class CloseRoutes(unittest.TestCase):
    def test_each_route_ends_the_process_with_0(self):
        with Session() as s:
            for route, action in ROUTES.items():
                with self.subTest(route=route):
                    app = s.start()
                    s.wait_window(app=app)
                    s.send(action)
                    self.assertEqual(app.wait(), 0)
                    self.assertEqual(app.stderr(), "")
                    self.assertEqual(s.windows(), [])


if __name__ == "__main__":
    unittest.main()
