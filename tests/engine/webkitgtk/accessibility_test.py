"""The program as a screen reader meets it (AT-SPI): the application and
the web view carry names, so the focus lands on nothing unnamed; Tab walks
a served page's fields in their order and once around; the offline
notice's heading and sentence can be read."""

import os
import re
import time
from pathlib import Path

import atspi
import harness

harness.enter_namespace()

NOTICE = Path(os.environ.get("TALVO_NOTICE_PAGE", Path(__file__).resolve().parents[3] / "bootstrap/index.html"))
notice = NOTICE.read_text()
HEADING = re.search(r"<h1>(.*?)</h1>", notice).group(1)
SENTENCE = re.search(r"<p>(.*?)</p>", notice).group(1)

# After each Tab from the start (the window focused, the page not yet):
# the page's fields in order, then out of the page onto the web view (no
# page object has the focus), then the first field again.
TAB_ORDER = [("entry", "Name"), ("entry", "Code"), ("push button", "Send"), None, ("entry", "Name")]


def names(node):
    return node and (node.role, node.name)


with harness.Session(accessibility=True) as s:
    f = harness.Failures()
    s.lab.routes["/"] = "a11y.html"
    app = s.start()
    win = s.wait_window()
    f.check(s.lab.wait_report(page="a11y", event="loaded") is not None, "the served page never loaded")
    tree = atspi.Tree(s, win)
    f.check(tree.application_name() == harness.TITLE, f"application name {tree.application_name()!r}")
    nodes = tree.nodes()
    # Between the window and the web view sits the unnamed container that
    # floats the find bar over the view (it never takes the focus).
    tops = [(n.role, n.name) for n in nodes if n.depth in (1, 2, 3) and n.name]
    f.check(tops == [("frame", harness.TITLE), ("filler", harness.TITLE)],
            f"the window and its web view: {tops}")

    with tree.focus_events() as events:
        s.key(window=win)
        time.sleep(0.5)
        order = []
        for _ in TAB_ORDER:
            s.key("Tab")
            time.sleep(0.3)
            order.append(names(tree.focused()))
    f.check(order == TAB_ORDER, f"Tab order {order}")
    f.check(events.seen[:1] == [("filler", harness.TITLE)],
            f"the focus did not land on the named web view first: {events.seen}")
    f.check(all(name for _, name in events.seen), f"the focus landed on something unnamed: {events.seen}")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")

    # Offline: the notice page.
    s.lab.refuse_service = "close"
    app = s.start()
    win = s.wait_window()
    tree = atspi.Tree(s, win)
    read = []
    harness.wait_until(lambda: read.append([(n.role, n.text) for n in tree.nodes()]) or
                       ("heading", HEADING) in read[-1], harness.TIMEOUT, step=0.5)
    f.check(("heading", HEADING) in read[-1] and ("paragraph", SENTENCE) in read[-1],
            f"the notice's heading {HEADING!r} and sentence {SENTENCE!r} are not in the tree: {read[-1]}")
    f.check(tree.application_name() == harness.TITLE, f"application name on the notice {tree.application_name()!r}")
    s.close_window(win)
    f.check(app.wait() == 0, f"exit code {app.code}")
    f.finish("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
