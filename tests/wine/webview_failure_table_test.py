"""Every failing runtime call of the creation ends the program with 101 and
the fatal report: the calls whose failure fails the creation are reported
by the startup hook, with the step in the message; a failing focus
registration is a fatal failure of its own, reported where it happens."""

import re

from webview_support import Run, check, check_equal, main

HOOK = r"src/shell/application\.cpp"
FOCUS = r"src/webview/webview2/host\.cpp"
CREATION = "Failed to setup app: error encountered during setup hook: runtime error: failed to create webview: "

# (failing call of the stand-in, where the report says it failed, the step the message names)
TABLE = [
    ("CreateCoreWebView2EnvironmentWithOptions", HOOK, "environment"),
    ("environment_completion", HOOK, "environment"),
    ("CreateCoreWebView2ControllerWithOptions", HOOK, "controller"),
    ("controller_completion", HOOK, "controller"),
    ("put_IsStatusBarEnabled", HOOK, "settings"),
    ("add_NavigationStarting", HOOK, "NavigationStarting"),
    ("AddScriptToExecuteOnDocumentCreated", HOOK, "document script"),
    ("script_completion", HOOK, "document script"),
    ("AddWebResourceRequestedFilterWithRequestSourceKinds", HOOK, "request filter"),
    ("Navigate", HOOK, "navigation"),
    ("put_IsVisible", HOOK, "visibility"),
    ("MoveFocus", HOOK, "focus"),
    ("put_Bounds", HOOK, "bounds"),
    ("add_GotFocus", FOCUS, "GotFocus"),
    ("add_LostFocus", FOCUS, "LostFocus"),
]


def test():
    for point, position, step in TABLE:
        with Run(fail={point: "E_FAIL"}) as run:
            check_equal(run.exit_code(), 101, f"exit code when {point} fails")
            lines = run.stderr().splitlines()
            check(len(lines) == 2, f"{point}: the fatal report's two lines: {lines}")
            check(re.fullmatch(f"fatal failure on thread 'main' at {position}:\\d+:\\d+:", lines[0]),
                  f"{point}: the report's place: {lines[0]!r}")
            # The hook's report wraps the creation's error; the focus failure is that error alone.
            prefix = CREATION if position == HOOK else "failed to create webview: "
            check(lines[1].startswith(prefix + step + ": "), f"{point}: the report's message: {lines[1]!r}")
            check(run.channel.events("injected_failure", point=point), f"{point} was never called")


if __name__ == "__main__":
    main(test)
