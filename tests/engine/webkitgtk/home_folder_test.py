"""A home folder whose path holds a space and non-ASCII letters, with
XDG_RUNTIME_DIR unset (so the accessibility bus's socket lives under that
home, and its address escapes the path): the program starts, the page
loads, and the engine's page process still runs in its sandbox."""

import harness

harness.enter_namespace()

with harness.Session(accessibility=True) as s:
    f = harness.Failures()
    s.lab.routes["/"] = "start.html"
    home = s.tmp / "home of Élodie Ørsted"
    (home / ".config").mkdir(parents=True)
    # The accessibility bus is on, as on a desktop (the session).
    app = s.start(env={"HOME": str(home), "XDG_RUNTIME_DIR": None, "XDG_DATA_HOME": None, "XDG_CACHE_HOME": None,
                       "XDG_CONFIG_HOME": None})
    win = harness.wait_until(lambda: s.titled(harness.TITLE), harness.TIMEOUT)
    f.check(win, f"no window (exit code {app.code if not app.running() else 'none yet'})")
    f.check(s.lab.wait_report(page="start", event="loaded") is not None, "the start page never loaded")
    f.check(s.processes(app, "bwrap"), "the page process runs without its sandbox")
    f.check((home / ".local/share/com.talvo-lab.desktop").is_dir(), "no profile under the home folder")
    if win:
        s.close_window(win[0])
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.check("bwrap:" not in app.stderr(), f"the sandbox complained:\n{app.stderr()}")
    f.finish("standard error:\n" + app.stderr())
