"""A profile that cannot be written is told to the user, who sees no
standard error: with no profile yet and a data folder that cannot take one
(a read-only file system, a file in its place), the program shows the
failure in a dialog and ends with 101 once it is closed; an existing profile folder on a read-only
file system is told in a dialog once, and the program goes on with the
service's page. (As root only a read-only mount makes a folder read-only:
mode bits are not enforced.)"""

import subprocess

import harness

harness.enter_namespace()

IDENTIFIER = "com.talvo-lab.desktop"


def read_only(folder):
    subprocess.run(["mount", "--bind", str(folder), str(folder)], check=True, timeout=10)
    subprocess.run(["mount", "-o", "remount,bind,ro", str(folder)], check=True, timeout=10)


with harness.Session() as s:
    f = harness.Failures()
    s.lab.routes["/"] = "start.html"

    # No profile yet, and nowhere to make one: a failure that ends the
    # program. The data folder on a read-only file system, or the profile's
    # name taken by a file.
    read_only_home = s.tmp / "read-only-data"
    read_only_home.mkdir()
    read_only(read_only_home)
    file_home = s.tmp / "file-in-the-way"
    file_home.mkdir()
    (file_home / IDENTIFIER).write_text("not a folder\n")
    for data_home, reason in ((read_only_home, "Read-only file system"), (file_home, "Not a directory")):
        app = s.start(env={"XDG_DATA_HOME": str(data_home)})
        dialog = s.wait_dialog()
        f.check(dialog is not None, f"{reason}: no dialog told that the profile folder cannot be made")
        f.check(app.running(), f"{reason}: the program ended before the dialog was closed")
        f.check(not [w for w in s.titled(harness.TITLE) if not w.is_dialog()],
                f"{reason}: a main window opened although the profile cannot be made")
        if dialog is not None:
            s.screenshot(f"profile-cannot-be-made-{reason.split()[0].lower()}")
            s.close_window(dialog)
        code = app.wait()
        f.check(code == 101, f"{reason}: exit code {code} after the dialog was closed")
        error = app.stderr()
        f.check("Failed to setup app" in error and str(data_home / IDENTIFIER) in error and reason in error,
                f"{reason}: standard error does not tell the failure:\n{error}")

    # An existing profile on a read-only file system: told once, and on.
    app = s.start()
    win = s.wait_window()
    f.check(s.wait_dialog(timeout=5) is None, "a dialog came up for a profile that can be written")
    s.close_window(win)
    f.check(app.wait() == 0, f"first run: exit code {app.code}")
    read_only(s.data_home / IDENTIFIER)
    since = len(s.lab.reports)
    app = s.start()
    dialog = s.wait_dialog()
    f.check(dialog is not None, "no dialog told that the profile folder cannot be written")
    f.check(s.lab.wait_report(page="start", event="loaded", since=since) is not None,
            "the service's page did not load beside the dialog")
    main = [w for w in s.titled(harness.TITLE) if not w.is_dialog()]
    f.check(len(main) == 1, f"main windows beside the dialog: {len(main)}")
    if dialog is not None:
        s.screenshot("profile-read-only")
        s.close_window(dialog)
        f.check(harness.wait_until(lambda: not [w for w in s.windows() if w.is_dialog()], 10),
                "the dialog did not close")
    f.check(app.running(), "the program ended with the dialog")
    if main:
        s.close_window(main[0])
    f.check(app.wait() == 0, f"read-only profile: exit code {app.code}")
    f.finish("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
