"""Every close route ends the process with exit code 0 and nothing on
standard error, once the window is open and also when the close arrives
while its web view is still being created (the stand-in runtime holds the
controller back): the creation is given up then, without waiting for the
runtime."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "wine_fake"))
import fakewv2  # noqa: E402  (the stand-in runtime's control channel)
from harness import Session  # noqa: E402

# The taskbar's close command arrives as the system menu's SC_CLOSE.
ROUTES = {
    "close button (WM_CLOSE)": "close",
    "system menu / taskbar (SC_CLOSE)": "sysclose",
    "Alt+F4 (default key handling)": "altf4",
}
# How long the stand-in holds the controller's completion back, in ms.
CREATION_DELAY = 3000


class CloseRoutes(unittest.TestCase):
    def test_each_route_ends_the_process_with_0(self):
        with Session() as s:
            for route, action in ROUTES.items():
                for early in (False, True):
                    with self.subTest(route=route, while_creating=early):
                        channel = fakewv2.Channel(s.tmp / f"control-{action}-{early}")
                        channel.configure(delay_ms={"controller_completion": CREATION_DELAY if early else 0})
                        app = s.start(env=channel.environment())
                        s.wait_window(app=app)
                        if early:
                            channel.wait_for("create_controller")
                            self.assertEqual(channel.events("controller_completed"), [], "creation already done")
                        s.send(action)
                        self.assertEqual(app.wait(), 0)
                        self.assertEqual(app.stderr(), "")
                        self.assertEqual(s.windows(), [])
                        # A close during the creation does not wait for it.
                        self.assertEqual(len(channel.events("controller_completed")), 0 if early else 1)


if __name__ == "__main__":
    unittest.main()
