"""When the service cannot be reached (the connection dropped, or the proxy
refusing the tunnel) the window shows the program's own offline notice,
with its title unchanged; a certificate failure keeps the
engine's warning and an HTTP error status keeps the service's own page.

What the window shows is compared with the notice page as this same engine
draws it when the test server serves the notice's markup, so the check needs
no knowledge of fonts."""

import os
from pathlib import Path

import harness

harness.enter_namespace()

NOTICE = Path(os.environ.get("TALVO_NOTICE_PAGE", Path(__file__).resolve().parents[3] / "bootstrap/index.html"))
SAME = harness.SAME


def run_once(s, name, like=None):
    app = s.start()
    win = s.wait_window()
    # There is no report to wait for: the notice's policy lets no script
    # reach the network.
    shot = s.picture(win, name, like)
    title = win.title()
    s.close_window(win)
    return shot, title, app.wait(), app


with harness.Session() as s:
    f = harness.Failures()
    s.lab.routes["/"] = lambda request: (200, [("Content-Type", "text/html; charset=utf-8")], NOTICE.read_bytes())
    reference, _, code, _ = run_once(s, "offline-reference")
    f.check(code == 0, f"reference run: exit code {code}")

    # The proxy drops every connection to the service host, as when the
    # network is gone.
    served_before = len(s.lab.requests)
    s.lab.refuse_service = "close"
    offline, title, code, app = run_once(s, "offline-notice", like=reference)
    f.check(len(s.lab.requests) == served_before, "the service was reached although the proxy dropped it")
    diff = s.differing_pixels(reference, offline)
    f.check(diff <= SAME, f"the window does not show the offline notice ({diff} pixels differ; see {offline})")
    f.check(title == harness.TITLE, f"window title {title!r} on the notice")
    f.check(code == 0, f"offline run: exit code {code}")
    f.check(app.stderr().strip() == "", f"offline run, standard error:\n{app.stderr()}")

    # A proxy that refuses the tunnel (an empty 502 to CONNECT, and no load
    # failure follows) is a network that does not reach the service either.
    s.lab.refuse_service = "502"
    refused, title, code, app = run_once(s, "offline-refused-tunnel", like=reference)
    f.check(len(s.lab.requests) == served_before, "the service was reached although the proxy refused the tunnel")
    diff = s.differing_pixels(reference, refused)
    f.check(diff <= SAME, f"a refused tunnel does not show the offline notice ({diff} pixels differ; see {refused})")
    f.check(title == harness.TITLE and code == 0, f"refused tunnel: title {title!r}, exit code {code}")
    f.check(not any(s.downloads.iterdir()), f"the refusal was saved as a download: {list(s.downloads.iterdir())}")

    # An HTTP error status is the service's answer: its page stays.
    s.lab.refuse_service = None
    since = len(s.lab.reports)
    s.lab.routes["/"] = lambda request: (503, *s.lab.file("start.html")[1:])
    error_page, title, code, _ = run_once(s, "offline-http-503")
    f.check(s.lab.wait_report(page="start", event="loaded", since=since, timeout=5) is not None,
            "the service's own page for its 503 answer did not load")
    f.check(s.differing_pixels(reference, error_page) > SAME, "the notice replaced the service's 503 page")

    # A certificate the system does not trust: the engine's own warning
    # stays, the notice does not stand in for it.
    s.lab.present_untrusted_certificate()
    warning, title, code, _ = run_once(s, "offline-certificate")
    f.check(s.differing_pixels(reference, warning) > SAME, f"the notice replaced the certificate warning ({warning})")
    f.check(title == harness.TITLE and code == 0, f"certificate run: title {title!r}, exit code {code}")
    f.finish("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
