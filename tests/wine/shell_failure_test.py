"""Failing starts: a startup hook that fails ends with 101 and the fatal
report; an assembly error leaves exactly one "Error: " line and code 1.
Both are test-only builds of the program."""

import time
import unittest

from harness import Session, test_app

HOOK_MESSAGE = ("Failed to setup app: error encountered during setup hook: "
                "runtime error: injected failure before the window")


class FailingStarts(unittest.TestCase):
    def test_failing_startup_hook_is_fatal_with_101(self):
        with Session() as s:
            app = s.start(test_app("hookfail"))
            self.assertEqual(app.wait(), 101)
            lines = app.stderr().splitlines()
            self.assertIn(HOOK_MESSAGE, lines)
            report = lines[lines.index(HOOK_MESSAGE) - 1]
            self.assertIn("thread 'main'", report)
            # Relative to the repository: the build machine's folders stay out of the exe.
            self.assertRegex(report, r" at src/shell/application\.cpp:\d+:\d+:$")
            self.assertEqual(s.windows(), [])

    def test_uncaught_exception_is_fatal_with_101(self):
        with Session() as s:
            app = s.start(test_app("hookthrow"))
            self.assertEqual(app.wait(), 101)
            lines = app.stderr().splitlines()
            self.assertIn("uncaught exception: injected exception in the hook", lines)
            self.assertTrue(any("thread 'main'" in line for line in lines), lines)
            self.assertEqual(s.windows(), [])

    def test_assembly_error_leaves_one_error_line_and_1(self):
        with Session() as s:
            app = s.start(test_app("assemblyfail"))
            self.assertEqual(app.wait(), 1)
            text = app.stderr()
            self.assertTrue(text.endswith("\n"), repr(text))
            lines = text.splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("Error: "), lines)
            self.assertIn("injected assembly failure", lines[0])
            self.assertEqual(s.windows(), [])


if __name__ == "__main__":
    unittest.main()
