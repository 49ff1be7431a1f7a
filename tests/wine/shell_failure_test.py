"""Failing starts: a startup hook that fails, an exception on the main or the
context thread end with 101 and the fatal report naming the thread and the
place; a context that cannot be built leaves one line and 101; an assembly
error leaves exactly one "Error: " line and code 1. All are test-only builds
of the program."""

import time
import unittest

from harness import Session, test_app

HOOK_MESSAGE = ("Failed to setup app: error encountered during setup hook: "
                "runtime error: injected failure before the window")


CONTEXT_THREAD = "talvo application context"

# Fatal starts: (test build, its arguments, the report's message line, the
# failing thread, where the report says it failed).
FATAL_REPORTS = {
    "failing startup hook": ("hookfail", (), HOOK_MESSAGE, "main", r"src/shell/application\.cpp"),
    "exception in the hook": ("hookthrow", (), "uncaught exception: injected exception in the hook", "main",
                              r"src/shell/application\.cpp"),
    "exception on the context thread": (
        "contextfail", ("throw",), "uncaught exception: injected exception while building the context",
        CONTEXT_THREAD, r"src/shell/win32/context_thread\.cpp"),
}


class FailingStarts(unittest.TestCase):
    def test_fatal_failures_report_thread_and_position_with_101(self):
        with Session() as s:
            for case, (name, args, message, thread, position) in FATAL_REPORTS.items():
                with self.subTest(case=case):
                    app = s.start(test_app(name), args=args)
                    self.assertEqual(app.wait(), 101)
                    lines = app.stderr().splitlines()
                    self.assertEqual(len(lines), 2, lines)
                    self.assertEqual(lines[1], message)
                    self.assertRegex(lines[0], f"^fatal failure on thread '{thread}' at {position}:\\d+:\\d+:$")
                    self.assertEqual(s.windows(), [])

    def test_failing_context_build_leaves_one_line_and_101(self):
        with Session() as s:
            app = s.start(test_app("contextfail"))
            self.assertEqual(app.wait(), 101)
            self.assertEqual(app.stderr(), "building the generated application context failed during creation\n")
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
