"""A page's permission requests in the real engine: a prompt over the main
window (transient for it, modal) names the origin and what it asks; Allow
grants, Block (also as Enter, the default) and Escape refuse; an answer
holds for the rest of the run, so the same request is answered again
without a prompt, and the Permissions API reports it; a new run asks anew.
Pointer lock is granted without a question. A granted notification goes to
the desktop's notification service, and activating it brings the window to
the front and reaches the page."""

import threading
from urllib.parse import quote

import atspi
import harness
import notifications

harness.enter_namespace()

PROMPT = "Permission request"


def question(s, what):
    return f"https://{s.service_host} wants to {what}."


def answer(s, window, tree, f, what, keys):
    """Finds the prompt for `what`, checks it, and answers it with `keys`."""
    prompt = s.wait_window(PROMPT, timeout=15)
    f.check(prompt.transient_for() == window.id, f"the prompt for {what!r} is not attached to the main window")
    f.check("_NET_WM_STATE_MODAL" in prompt.states(), f"the prompt for {what!r} is not modal: {prompt.states()}")
    labels = [n.name for n in tree.nodes() if n.role == "label"]
    f.check(question(s, what) in labels, f"the prompt does not ask {question(s, what)!r}: {labels}")
    s.crop(s.screenshot("permission-prompt"), prompt, "permission-prompt-" + what.split()[-1])
    s.key(keys, window=prompt)
    f.check(harness.wait_until(lambda: not s.titled(PROMPT), 10), f"the prompt for {what!r} stayed after {keys}")


def answered(s, step, since):
    report = s.lab.wait_report(event="answered", step=step, since=since)
    return report and report["answer"]


def click(s, window, step, since):
    """The user's click the page waits for before it asks."""
    if s.lab.wait_report(event="click me", step=step, since=since) is None:
        raise harness.HarnessError(f"the page never got to {step!r}")
    s.key(window=window)  # the input focus, as a window manager gives it to the clicked window
    s.click(window, 300, 300)


def stacking(s):
    return [w.id for w in s.display.screen().root.query_tree().children]


with harness.Session(accessibility=True) as s:
    f = harness.Failures()
    s.lab.routes["/"] = "permissions.html"
    listening = threading.Event()
    s.lab.routes["/notify"] = lambda request: (listening.wait(harness.TIMEOUT), (200, [], b""))[1]
    app = s.start()
    win = s.wait_window()
    tree = atspi.Tree(s, win)

    click(s, win, "notifications", 0)
    answer(s, win, tree, f, "show notifications", "alt+a")
    f.check(answered(s, "notifications", 0) == "granted", "Allow did not grant notifications")
    answer(s, win, tree, f, "know your location", "Return")
    f.check(answered(s, "geolocation", 0) == "denied", "Block (Enter) did not refuse the location")
    # Asked again: answered at once (a prompt would wait for keys that never come).
    click(s, win, "notifications again", 0)
    for step, expected in (("notifications again", "granted"), ("geolocation again", "denied")):
        got = answered(s, step, 0)
        f.check(got == expected, f"{step}: {got!r}, not {expected!r} without a prompt")
    got = answered(s, "queried", 0)
    f.check(got == "granted denied granted", f"Permissions API and Notification.permission: {got!r}")

    click(s, win, "pointer lock", 0)
    got = answered(s, "pointer lock", 0)
    f.check(got == "locked", f"pointer lock: {got!r}")

    with notifications.Service(s.session_bus(win)) as service:
        listening.set()
        shown = service.wait()
        f.check(shown is not None and (shown["app_name"], shown["summary"], shown["body"]) ==
                (harness.TITLE, "Message from the page", "Open TALVO to read it."),
                f"the desktop's notification service got {shown}")
        if shown:
            # Another window over the program's, as after the user went on
            # elsewhere; then a click on the notification.
            from Xlib import X
            screen = s.display.screen()
            x, y, width, height = win.geometry()
            cover = screen.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                              X.CopyFromParent, background_pixel=screen.black_pixel)
            cover.map()
            s.display.sync()
            f.check(stacking(s).index(cover.id) > stacking(s).index(win.id), "the cover is not over the window")
            service.activate(shown["id"])
            got = answered(s, "notification", 0)
            f.check(got == "clicked", f"the page's notification: {got!r}")
            f.check(harness.wait_until(lambda: stacking(s).index(win.id) > stacking(s).index(cover.id), 10),
                    "activating the notification did not bring the window to the front")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")

    # A new run keeps no answer: asked again, and Escape refuses.
    since = len(s.lab.reports)
    s.lab.routes["/"] = lambda request: (302, [("Location", "/permissions.html?again")], b"")
    app = s.start()
    win = s.wait_window()
    click(s, win, "notifications", since)
    answer(s, win, atspi.Tree(s, win), f, "show notifications", "Escape")
    got = answered(s, "notifications", since)
    f.check(got == "denied", f"Escape in a new run: {got!r}")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.finish("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
