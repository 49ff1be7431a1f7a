"""Runs the in-process tests of the native window (a GoogleTest program of
the Windows build) under Wine on a private display."""

import unittest

from harness import Session, test_app


class NativeWindowInProcess(unittest.TestCase):
    def test_native_window_handlers(self):
        # A private prefix: the test changes the drag-full-windows setting.
        # A screen that holds the window at 144 DPI.
        with Session(copy_prefix=True, screen="3000x2000x24") as s:
            exe = test_app("native").with_name("window_native_wine_test.exe")
            app = s.start(exe)
            code = app.wait(timeout=120)
            self.assertEqual(code, 0, app.stdout()[-6000:] + app.stderr()[-2000:])


if __name__ == "__main__":
    unittest.main()
