"""Hyperlink auditing is off: a click on a link with a ping attribute sends
no ping request, neither to another host nor to the service itself. (The
link targets a new window, which the new-window rule refuses, so the page
stays while a ping would go.)"""

import os

import harness
from rows import Row, away, run

harness.enter_namespace()

SERVICE = os.environ.get("TALVO_SERVICE_HOST", "app.talvo-lab.com")

ROWS = [
    Row("ping-elsewhere", "anchor.html", click=True, target="_blank", to="/rows/landing.html",
        ping=away("ping-elsewhere")),
    Row("ping-service", "anchor.html", click=True, target="_blank", to="/rows/landing.html",
        ping=f"https://{SERVICE}/forbidden-ping-service"),
]

with harness.Session() as s:
    run(s, ROWS, settle=2.0)
