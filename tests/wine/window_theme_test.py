"""The window's theme follows AppsUseLightTheme after WM_SETTINGCHANGE. The
decision is observed through a test-only build that reports it on standard
error ("theme=light" / "theme=dark")."""

import unittest

from harness import Session, poll, test_app

PERSONALIZE = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


class ThemeFollowsTheSystem(unittest.TestCase):
    def test_theme_changes_with_apps_use_light_theme(self):
        # Dark mode exists from Windows 10 build 17763; Wine's "win10" is
        # build 18362 (the prefix's default version has no dark mode).
        with Session(windows_version="win10") as s:
            s.reg_add(PERSONALIZE, "AppsUseLightTheme", "REG_DWORD", "1")
            app = s.start(test_app("eventwatch"))
            s.wait_window(app=app)
            reports = lambda: app.stderr().splitlines()
            poll(lambda: reports() == ["theme=light"], message="the first theme report")

            # Changed in the registry alone: nothing happens until the
            # window hears of a setting change.
            s.reg_add(PERSONALIZE, "AppsUseLightTheme", "REG_DWORD", "0")
            s.send("settingchange")
            poll(lambda: reports() == ["theme=light", "theme=dark"], message="the dark report")

            # A setting change that leaves the theme as it is reports nothing.
            s.send("settingchange")
            s.reg_add(PERSONALIZE, "AppsUseLightTheme", "REG_DWORD", "1")
            s.send("settingchange")
            poll(lambda: reports() == ["theme=light", "theme=dark", "theme=light"], message="the light report")

            s.send("close")
            self.assertEqual(app.wait(), 0)


if __name__ == "__main__":
    unittest.main()
