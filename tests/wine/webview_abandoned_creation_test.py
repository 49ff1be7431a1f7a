"""A runtime that never completes a step of the creation: closing the window
meanwhile (its close button's message or the system menu's Close) ends the
program within a few seconds with exit code 0 and nothing on standard error,
and the program makes no call into the runtime after it gave the creation
up (the stand-in fails the session on any)."""

import time

from webview_support import Run, check, check_equal, main

PROMPTLY = 5.0  # seconds from the close to the end of the process

# (the completion that never comes, how the window is closed)
CASES = [
    ("environment_completion", "close"),
    ("controller_completion", "sysclose"),
    ("script_completion", "close"),
]


def test():
    for point, action in CASES:
        with Run(never_complete=[point]) as run:
            run.channel.wait_for("completion_held", point=point)
            run.session.wait_window(app=run.app)
            closed = time.monotonic()
            run.session.send(action)
            check_equal(run.exit_code(timeout=30), 0, f"exit code after {action} while {point} is held")
            took = time.monotonic() - closed
            check(took < PROMPTLY, f"the program took {took:.1f} s to end after {action} while {point} is held")
            check_equal(run.stderr(), "", f"standard error after {action} while {point} is held")


if __name__ == "__main__":
    main(test)
