"""The local origin's documents are served with their policy, and the engine
enforces it: a test-only build whose only document is a page with an inline
script, an inline style, an image and a style sheet of another host
(apps/cspprobe/) is run with the service host dropped, so that the window
shows that page in the notice's place. Nothing of the page may run, apply or
reach the network, and the window keeps its title.

The page paints itself green by its inline style and red by its script, so a
colour on screen also tells which of them the engine let through."""

import os
import time
from pathlib import Path

import harness

harness.enter_namespace()

PROBE_HOST = "csp-probe.test"
FORBIDDEN = {"#00ff00": "the inline style applied", "#ff0000": "the inline script ran"}


def shown(s, win, name, timeout=15.0):
    """The window's picture once it shows more than a blank page and has
    stopped changing (its text is drawn only after the head's style sheet
    and the body's image and script were decided)."""
    deadline, previous = time.monotonic() + timeout, None
    while True:
        shot = s.crop(s.screenshot(name), win, name)
        if previous is not None and len(s.colours(shot)) > 1 and s.differing_pixels(previous, shot) == 0:
            return shot
        if time.monotonic() > deadline:
            return shot
        previous = shot.with_name(f"{name}-previous.png")
        shot.replace(previous)
        time.sleep(0.5)


with harness.Session() as s:
    f = harness.Failures()
    s.program = Path(os.environ["TALVO_CSPPROBE"])
    s.lab.refuse_service = "close"
    app = s.start()
    win = s.wait_window()
    shot = shown(s, win, "notice-policy")
    colours = {hexcode for _, hexcode in s.colours(shot)}
    f.check(len(colours) > 1, f"the probe page did not show ({shot})")
    for colour, meaning in FORBIDDEN.items():
        f.check(colour not in colours, f"{meaning} ({shot})")
    title = win.title()
    s.close_window(win)
    code = app.wait()

    reached = [str(e) for e in s.lab.proxy.snapshot() if PROBE_HOST in e["line"]]
    reached += [str(r) for r in s.lab.requests.snapshot() if PROBE_HOST in r.get("host", "")]
    f.check(not reached, "the page reached the network:\n" + "\n".join(reached))
    f.check(not s.lab.sinks.snapshot(), f"connections outside the proxy: {s.lab.sinks.snapshot()}")
    f.check(any(s.service_host in e["line"] for e in s.lab.proxy.snapshot()),
            "the start navigation never went to the proxy, so the probe page is no notice")
    f.check(title == harness.TITLE, f"window title {title!r} on the probe page")
    f.check(code == 0, f"exit code {code}")
    f.finish("standard error:\n" + app.stderr())
