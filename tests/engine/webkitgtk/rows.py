"""The scenario suite's runner: a table of rows, each a served page under
tests/engine/pages/rows that makes one attempt, run one after another in one
program run ("/" hands out the next row's page). A row whose page never
comes back ends that run; the next row starts in a new run.

A refused row holds when its page reported "stayed" (the same document,
after a pause), it did not leave, nothing carrying its marker
("forbidden-<row>", or the row's own markers) appears in any log of the
server, the proxy or the sinks, no forbidden document reported, the window
title stayed, and only the one window exists. A control row (expect="left")
holds when the navigation happened and the landing page reported.
"""

import json
import sys
import time
from urllib.parse import urlencode

import harness

ELSEWHERE = "elsewhere.test"


def away(name):
    """An address on another host, carrying the row's marker."""
    return f"https://forbidden-{name}.{ELSEWHERE}/"


class Row:
    def __init__(self, name, page, expect="stayed", forbidden=(), seen=(), click=False,
                 click_when=None, check=None, **params):
        self.name = name
        self.page = page
        self.expect = expect
        self.forbidden = [f"forbidden-{name}", *forbidden]
        self.seen = list(seen)
        self.click = click  # the test clicks the middle of the window once the page loaded
        self.click_when = click_when  # ... and once the row reported this event (if it does)
        self.check = check  # function(session, row, reports) -> list of failures
        self.params = params
        self.result = None
        self.notes = []

    def url(self):
        return f"/rows/{self.page}?" + urlencode({"row": self.name, **self.params})


def run(session, rows, settle=0.5):
    """Runs every row; prints the table of results; exits 1 when one fails."""
    lab = session.lab
    queue = list(rows)
    lab.routes["/"] = "rows/driver.html"
    lab.routes["/next"] = lambda request: (
        200, [("Content-Type", "application/json")],
        json.dumps({"url": queue.pop(0).url()} if queue else {}).encode())

    app, win, since = None, None, 0
    for row in rows:
        row.failures = []
        if app is None or not app.running():
            if app is not None and app.code not in (None, -9):
                row.notes.append(f"the previous run ended with {app.code}: {app.stderr().strip()[-300:]}")
            queue[:] = rows[rows.index(row):]
            since = len(lab.reports)
            app = session.start()
            win = session.wait_window()
        end = None
        loaded = lab.wait_report(event="loaded", row=row.name, since=since, timeout=20)
        if loaded is None:
            row.failures.append("its page never loaded")
        else:
            if row.click:
                if row.click_when:
                    lab.wait_report(event=row.click_when, row=row.name, since=since, timeout=5)
                # A page that has just loaded may not take input yet: click
                # again until the page saw it (pages act on the first only).
                for _ in range(5):
                    session.click(win, 570, 390)
                    if lab.wait_report(event="attempted", row=row.name, since=since, timeout=1):
                        break
            end = lab.reports.wait_for(lambda r: r.get("row") == row.name and r.get("event") in ("stayed", "left"),
                                       timeout=15, since=since)
            if end is not None:
                # The next row's page may report before this row is judged.
                next_since = next(i for i, r in enumerate(lab.reports.snapshot()) if r is end) + 1
            if row.expect == "stayed":
                if end is None or end["event"] != "stayed":
                    row.failures.append("the page did not stay" + (" (it left)" if end else ""))
                elif end.get("href") != loaded.get("href"):
                    row.failures.append(f"the page's address changed to {end.get('href')}")
            else:
                landed = lab.wait_report(event="landed", since=since, timeout=10)
                if end is None or end["event"] != "left" or landed is None:
                    row.failures.append("the allowed navigation did not happen")
        time.sleep(settle)
        reports = [r for r in lab.reports.snapshot()[since:] if r.get("row") == row.name]
        since = next_since if end is not None else len(lab.reports)
        for marker in row.forbidden:
            for line in lab.requested(marker):
                row.failures.append(f"requested: {line}")
            for line in lab.connected(marker):
                row.notes.append(f"the engine connected ahead, no request sent: {line}")
        for marker in row.seen:
            if not lab.requested(marker):
                row.failures.append(f"never requested: {marker}")
        if any(r.get("event") == "forbidden-loaded" for r in reports):
            row.failures.append("the forbidden document loaded and reported")
        attempted = next((r for r in reports if r.get("event") == "attempted"), None)
        if loaded is not None and attempted is None:
            row.failures.append("the page never made its attempt")
        if attempted and attempted.get("threw"):
            row.notes.append(f"the attempt threw: {attempted['threw']}")
        if app.running():
            title = win.title()
            if title != harness.TITLE:
                row.failures.append(f"window title {title!r}")
            others = [w for w in session.windows() if w.id != win.id]
            if others:
                row.failures.append(f"other windows: {[w.title() for w in others]}")
        if row.check:
            row.failures += row.check(session, row, reports)
        if row.failures and app.running():
            # Whatever the page became, the next row starts afresh.
            app.kill()

    strays = lab.strays()
    if app is not None and app.running():
        session.close_window(win)
        code = app.wait()
        if code != 0:
            strays.append(f"exit code {code} after the window was closed")

    width = max(len(r.name) for r in rows)
    failed = [r for r in rows if r.failures]
    for r in rows:
        status = "FAIL" if r.failures else "ok"
        print(f"{r.name:<{width}}  {status}  " + "; ".join(r.failures + r.notes))
    for line in strays:
        print(f"FAIL: went around the service: {line}")
    if failed or strays:
        print("standard error of the runs:\n" + "\n".join(a.stderr() for a in session.apps), file=sys.stderr)
        sys.exit(1)
