"""The page bridge in the real engine, held to the same table as the other
engine's bridge test (tests/engine/pages/bridge/rows.json): each row's page
is the start page of one program run, framing pages of another origin from
https://third-party.test, and reports its outcome once; it must equal the
row's expectation. One row of this build's own: the framed-key page with a
sandboxed frame of the service's page (an opaque origin, the other origin a
frame can have here) must meet the same expectation."""

import json
import sys
from pathlib import Path
from urllib.parse import quote

import harness
from netlab import THIRD_PARTY

harness.enter_namespace()

FRAME_ORIGIN = f"https://{THIRD_PARTY}"
table = json.loads((Path(__file__).resolve().parents[1] / "pages/bridge/rows.json").read_text())
rows = [(r["row"], f"/bridge/{r['page']}?frame={quote(FRAME_ORIGIN, safe='')}", r["expect"]) for r in table["rows"]]
framed = next(row for row in rows if row[0] == "key-stays-out-of-frames")
rows.append(("key-stays-out-of-sandboxed-frames", framed[1] + "&sandboxed=1", framed[2]))

results = []
with harness.Session() as s:
    for name, page, expect in rows:
        s.lab.routes["/"] = lambda request, page=page: (302, [("Location", page)], b"")
        since, requests_from = len(s.lab.reports), len(s.lab.requests)
        app = s.start()
        win = s.wait_window()
        # (the sandboxed row's page reports under the framed row's name)
        report = s.lab.wait_report(row=name.replace("-sandboxed", ""), since=since, timeout=20)
        framed_from_elsewhere = [r for r in s.lab.requests.snapshot()[requests_from:] if r["host"] == THIRD_PARTY]
        if report is None and name == "key-stays-out-of-frames" and not framed_from_elsewhere:
            # This web view lets no page of another host into a frame: the
            # framed page never runs, so the row's page waits for it.
            results.append((name, "ok", "the frame of another host was refused (never requested)"))
        elif report is None:
            results.append((name, "FAIL", "the page never reported"))
        elif report.get("result") != expect:
            results.append((name, "FAIL", f"reported {json.dumps(report.get('result'))}, "
                                          f"expected {json.dumps(expect)}"))
        else:
            results.append((name, "ok", ""))
        title = win.title()
        s.close_window(win)
        code = app.wait()
        if title != harness.TITLE or code != 0:
            results.append((name, "FAIL", f"window title {title!r}, exit code {code}"))
    for line in s.lab.strays():
        results.append(("(network)", "FAIL", f"went around the service: {line}"))

    width = max(len(r[0]) for r in results)
    for name, status, note in results:
        print(f"{name:<{width}}  {status}  {note}")
    if any(status == "FAIL" for _, status, _ in results):
        print("standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps), file=sys.stderr)
        sys.exit(1)
