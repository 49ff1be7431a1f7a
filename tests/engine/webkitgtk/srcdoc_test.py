"""about:srcdoc belongs to frames: a frame shows its srcdoc markup, and a
top document that goes to about:srcdoc (which the frames' exception lets
through, the engine not saying which frame navigates) comes back at once
to the service page it left."""

import time

import harness

harness.enter_namespace()

with harness.Session() as s:
    f = harness.Failures()
    s.lab.routes["/"] = "srcdoc-top.html"
    app = s.start()
    win = s.wait_window()
    loaded = s.lab.wait_report(page="srcdoc", event="loaded")
    f.check(loaded is not None, "the page never loaded")
    f.check(s.lab.wait_report(page="srcdoc", event="frame-shown", timeout=10) is not None,
            "the frame did not show its srcdoc markup")
    back = s.lab.wait_report(page="srcdoc", event="back", timeout=10)
    f.check(back is not None, "the top document stayed at about:srcdoc")
    if back is not None and loaded is not None:
        f.check(back["href"] == loaded["href"], f"the top document came back to {back['href']}")
    time.sleep(1)
    f.check(len([r for r in s.lab.reports.snapshot() if r.get("event") in ("loaded", "back")]) == 2,
            "the page went on loading after it came back")
    f.check(win.title() == harness.TITLE, f"window title {win.title()!r}")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.finish("standard error:\n" + app.stderr())
