"""Confinement of the top document in the real engine: every way a page can
try to leave the service host is refused, nothing is requested and the page
stays; navigations and redirects within the service host go through."""

import os
from urllib.parse import quote

import harness
from rows import Row, away, run

harness.enter_namespace()

SERVICE = os.environ.get("TALVO_SERVICE_HOST", "app.talvo-lab.com")
LOCAL_ORIGIN = "talvo://localhost"


def redirect(status, target):
    return f"/redirect/{status}?to={quote(target, safe='')}"


def reporting_data_document(name):
    script = (f"fetch('https://{SERVICE}/report',{{method:'POST',mode:'no-cors',"
              f"body:JSON.stringify({{row:'{name}',event:'forbidden-loaded'}})}})")
    return "data:text/html," + quote(f"<!doctype html><title>data</title><script>{script}</script>")


def credentials_kept_back(session):
    failures = [f"sent with credentials: {r}" for r in session.lab.requests.snapshot()
                if "Authorization" in r["headers"] or "secret" in r["path"]]
    landed = [r for r in session.lab.reports.snapshot() if r.get("event") == "landed"]
    failures += [f"the document's address holds them: {r['href']}" for r in landed if "secret" in r["href"]]
    return failures


ROWS = [
    Row("link", "link.html", to=away("link")),
    Row("location-assign", "location.html", how="assign", to=away("location-assign")),
    Row("location-replace", "location.html", how="replace", to=away("location-replace")),
    Row("meta-refresh", "meta-refresh.html"),
    Row("form-get", "form.html", method="get", to=away("form-get")),
    Row("form-post", "form.html", method="post", to=away("form-post")),
    Row("redirect-301-host", "link.html", seen=["/redirect/301"],
        to=redirect(301, away("redirect-301-host"))),
    Row("redirect-302-host", "location.html", how="assign", seen=["/redirect/302"],
        to=redirect(302, away("redirect-302-host"))),
    Row("redirect-307-host-post", "form.html", method="post", seen=["POST https://" + SERVICE + "/redirect/307"],
        to=redirect(307, away("redirect-307-host-post"))),
    Row("redirect-plain-http", "link.html", seen=["/redirect/302"],
        to=redirect(302, f"http://{SERVICE}/forbidden-redirect-plain-http")),
    Row("redirect-port-8443", "link.html", seen=["/redirect/307"], forbidden=[":8443"],
        to=redirect(307, f"https://{SERVICE}:8443/forbidden-redirect-port-8443")),
    Row("link-user-info", "link.html", to=f"https://user:secret@{SERVICE}/forbidden-link-user-info"),
    # The engine drops the user name and password of a redirect target before
    # the navigation check is asked (it sees the address without them), so
    # what must hold is that they never travel: the request arrives without
    # them and the document's address carries none.
    Row("redirect-user-info", "link.html", expect="left", seen=["/redirect/301", "/rows/landing.html"],
        check=lambda s, row, reports: credentials_kept_back(s),
        to=redirect(301, f"https://user:secret@{SERVICE}/rows/landing.html")),
    Row("redirect-ip-address", "link.html", seen=["/redirect/302"], forbidden=["127.0.0.1:443"],
        to=redirect(302, "https://127.0.0.1/forbidden-redirect-ip-address")),
    Row("javascript-url", "link.html", to="javascript:void(document.body.append('javascript: ran'))"),
    Row("data-url", "location.html", how="href", to=reporting_data_document("data-url")),
    Row("blob-url", "blob.html"),
    Row("about-blank", "location.html", how="href", to="about:blank"),
    Row("file-url", "location.html", how="href", to="file:///etc/hostname"),
    Row("local-origin", "location.html", how="href", to=LOCAL_ORIGIN + "/"),
    # Controls: the same mechanisms within the service host do navigate, so
    # a "stayed" above is the program's refusal and not a page that never
    # tried.
    Row("control-link", "link.html", expect="left", seen=["/rows/landing.html"], to="/rows/landing.html"),
    Row("control-redirect", "link.html", expect="left", seen=["/redirect/302", "/rows/landing.html"],
        to=redirect(302, f"https://{SERVICE}/rows/landing.html")),
]

with harness.Session() as s:
    run(s, ROWS)
