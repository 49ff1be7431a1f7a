"""When the page's process ends (here: killed, as the system's out-of-memory
killer would), the page comes back by itself; a page whose process keeps
ending is not loaded again and again: at the third end within a minute the
window shows the program's own page, which says what happened.

The own page is compared with its markup as this same engine draws it when
the test server serves it (as the offline test does with the notice)."""

import os
import signal
from pathlib import Path

import harness

harness.enter_namespace()

ENDED_PAGE = Path(__file__).resolve().parents[3] / "bootstrap/process-ended.html"
WEB_PROCESS = "WebKitWebProces"  # the engine's page process, as the kernel names it (15 characters)


def kill_page_process(s, app, f, what):
    pids = harness.wait_until(lambda: s.processes(app, WEB_PROCESS), 10)
    if not f.check(pids, f"{what}: no page process to kill"):
        return
    for pid in pids:
        os.kill(pid, signal.SIGKILL)


with harness.Session() as s:
    f = harness.Failures()
    s.lab.routes["/"] = lambda request: (200, [("Content-Type", "text/html; charset=utf-8")], ENDED_PAGE.read_bytes())
    app = s.start()
    win = s.wait_window()
    reference = s.picture(win, "process-ended-reference")
    s.close_window(win)
    f.check(app.wait() == 0, f"reference run: exit code {app.code}")

    s.lab.routes["/"] = "start.html"
    since = len(s.lab.reports)
    app = s.start()
    win = s.wait_window()
    f.check(s.lab.wait_report(page="start", event="loaded", since=since) is not None, "the start page never loaded")
    # Two ends: the page comes back after each.
    for end in (1, 2):
        since = len(s.lab.reports)
        kill_page_process(s, app, f, f"end {end}")
        f.check(s.lab.wait_report(page="start", event="loaded", since=since, timeout=15) is not None,
                f"the page did not come back after its process ended ({end})")
    # The third end within the minute: no more reloading, the own page.
    since = len(s.lab.reports)
    kill_page_process(s, app, f, "end 3")
    shot = s.picture(win, "process-ended", like=reference)
    diff = s.differing_pixels(reference, shot)
    f.check(diff <= harness.SAME, f"the window does not show the program's own page ({diff} pixels differ; see {shot})")
    f.check(s.lab.wait_report(page="start", event="loaded", since=since, timeout=2) is None,
            "the page was loaded again after the third end within a minute")
    f.check(win.title() == harness.TITLE, f"window title {win.title()!r}")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.finish("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
