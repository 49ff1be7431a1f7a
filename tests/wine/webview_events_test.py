"""One start with the stand-in runtime, then the web view's events one after
another: the navigation check, a redirect, new-window requests, downloads,
fullscreen, minimize and restore, a theme change, the local scheme, the ipc
scheme, the message channel, a response that cannot be made, and the page's
own close request."""

import json
import re
import subprocess
from pathlib import Path

from webview_support import START_ADDRESS, Run, check, check_equal, main, wait_until

ALLOWED = [
    START_ADDRESS,
    "https://app.talvo-lab.com/any/path/?q=1&r=2#fragment",
    "https://app.talvo-lab.com:443/written-out-port",
    "https://APP.talvo-lab.com/upper-case-host",
]
CANCELLED = [
    "http://app.talvo-lab.com/",
    "https://other.example/",
    "https://sub.app.talvo-lab.com/",
    "https://app.talvo-lab.com.evil.example/",
    "https://app.talvo-lab.com:8443/",
    "https://user@app.talvo-lab.com/",
    "https://user:secret@app.talvo-lab.com/",
    "https://:secret@app.talvo-lab.com/",
    "https://93.184.216.34/",
    "https://[2606:2800:220:1::1]/",
    "ftp://app.talvo-lab.com/",
    "file:///C:/Windows/win.ini",
    "javascript:alert(1)",
    "http://talvo.localhost/",
    "not an address",
]
# The notice's sentence as the page that owns it has it.
NOTICE = re.search(r"<p>([^<]+)</p>", (Path(__file__).resolve().parents[2] / "bootstrap" / "index.html")
                   .read_text(encoding="utf-8")).group(1)
THEME_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"


def headers_of(response):
    return {name.lower(): value for name, value in response["headers"]}


def response_of(run, **request):
    cid = run.channel.send("web_resource_requested", **request)
    return run.channel.deferral(cid)["answer"]["response"]


def check_navigation(run):
    for address in ALLOWED + CANCELLED:
        answer = run.channel.answer("navigation_starting", uri=address)
        check_equal(answer["cancel"], address in CANCELLED, f"Cancel for {address}")
    # A redirect from the service to another host is checked like any navigation.
    entries = run.channel.call("navigate", uri=START_ADDRESS + "login", redirects=["https://elsewhere.example/"])
    answers = [e for e in entries if e["event"] == "answer" and e["name"] == "NavigationStarting"]
    check_equal([(a["is_redirected"], a["cancel"]) for a in answers], [(False, False), (True, True)],
                "a redirect away from the service")


def check_new_window_and_download(run):
    for features in ({}, {"left": 10, "top": 20, "width": 300, "height": 200}):
        cid = run.channel.send("new_window_requested", uri=START_ADDRESS + "popup", features=features)
        answer = run.channel.deferral(cid)["answer"]
        check_equal((answer.get("handled"), answer.get("new_window")), (True, None), "new-window answer")
    proposed = "C:\\users\\someone\\Downloads\\report.pdf"
    answer = run.channel.answer("download_starting", uri=START_ADDRESS + "report.pdf", result_file_path=proposed)
    check_equal((answer["result_file_path"], answer["handled"], answer["cancel"]), (proposed, True, False),
                "download answer")


def check_window_following(run):
    normal = run.probe()["client"]
    # Fullscreen covers the screen; leaving it brings the window back.
    run.channel.answer("contains_full_screen_element_changed", value=True)
    check(wait_until(lambda: run.probe()["client"] != normal), "fullscreen did not change the window")
    full = run.probe()["client"]
    check(full[0] > normal[0] and full[1] > normal[1], f"fullscreen client {full} not larger than {normal}")
    run.channel.answer("contains_full_screen_element_changed", value=False)
    check(wait_until(lambda: run.probe()["client"] == normal), "leaving fullscreen did not restore the window")

    last = run.channel.log()[-1]["seq"]
    run.probe(action="--minimize")
    check(wait_until(lambda: run.probe()["client"] == [0, 0]), "the window did not minimize")
    run.probe(action="--restore")
    check(wait_until(lambda: run.probe()["client"] == normal), "the window did not restore")
    bounds = [e for e in run.channel.events("bounds") if e["seq"] > last]
    check(bounds, "no bounds written after restoring")
    check(all(e["right"] > 0 and e["bottom"] > 0 for e in bounds), f"a minimize wrote empty bounds: {bounds}")
    check_equal([bounds[-1]["right"], bounds[-1]["bottom"]], normal, "bounds after restoring")


def check_theme(run):
    subprocess.run(["wine", "reg", "add", THEME_KEY, "/v", "AppsUseLightTheme", "/t", "REG_DWORD", "/d", "0", "/f"],
                   env=run.env, check=True, capture_output=True)
    try:
        last = run.channel.log()[-1]["seq"]
        run.probe(action="--setting-change")
        check_equal(run.channel.wait_for("color_scheme", after_seq=last)["value"], "DARK", "colour scheme after dark")
    finally:
        subprocess.run(["wine", "reg", "delete", THEME_KEY, "/v", "AppsUseLightTheme", "/f"], env=run.env,
                       check=False, capture_output=True)
    last = run.channel.log()[-1]["seq"]
    run.probe(action="--setting-change")
    check_equal(run.channel.wait_for("color_scheme", after_seq=last)["value"], "LIGHT", "colour scheme after light")


def check_schemes(run, invoke_key):
    response = response_of(run, uri="http://talvo.localhost/", headers=[["Accept", "text/html"]])
    check_equal((response["status"], response["reason"]), (200, "OK"), "local scheme status")
    headers = headers_of(response)
    check_equal(sorted(headers), ["access-control-allow-origin", "content-security-policy", "content-type"],
                "local scheme headers")
    check(headers["content-type"].startswith("text/html"), f"local scheme content type: {headers}")
    check_equal(headers["access-control-allow-origin"], "https://app.talvo-lab.com", "the web view's origin")
    check(NOTICE in (response.get("body") or ""), "the notice page is not the body")

    request = {
        "uri": "http://ipc.localhost/plugin%3Aapp%7Cversion",
        "method": "POST",
        "headers": [["Origin", "https://app.talvo-lab.com"], ["Content-Type", "application/json"],
                    ["Talvo-Callback", "11"], ["Talvo-Error", "12"], ["Talvo-Invoke-Key", invoke_key]],
        "body": "{}",
    }
    response = response_of(run, **request)
    headers = headers_of(response)
    check_equal((response["status"], headers.get("talvo-response-status")), (200, "error"), "ipc refusal")
    check(isinstance(json.loads(response["body"]), str), f"the refusal is not a JSON string: {response['body']!r}")

    message = json.dumps({"cmd": "plugin:app|version", "callback": 21, "error": 22, "payload": {},
                          "options": {"headers": {}, "customProtocolIpcBlocked": True},
                          "__TALVO_INVOKE_KEY__": invoke_key})
    entries = run.channel.call("web_message_received", source=START_ADDRESS, text=message)
    scripts = [e["script"] for e in entries if e["event"] == "execute_script"]
    check(len(scripts) == 1 and "runCallback" in scripts[0] and "22" in scripts[0],
          f"the message's answer: {scripts}")


def check_close_request(run):
    # The page closes while a local request is still being answered on the
    # task pool: the request is answered all the same (its answer or 503,
    # never the network), the controller is closed, and nothing calls it
    # afterwards (the stand-in fails the session on any such call).
    cid = run.channel.send("batch", commands=[{"command": "web_resource_requested", "uri": "http://talvo.localhost/"},
                                              {"command": "window_close_requested"}])
    answer = run.channel.deferral(cid)["answer"]
    check(answer["response_set"] and answer["response"]["status"] in (200, 503),
          f"the request pending at close: {answer}")
    check(run.channel.events("controller_close"), "the page's close request did not close the controller")
    window = run.probe()
    check(window is not None, "the main window went away with the page's close request")
    check_equal([c for c in window["children"] if c["parent_is_window"]], [], "child windows after close request")
    # The window still moves, sizes and takes the focus without its web view.
    run.probe(action="--minimize")
    check(wait_until(lambda: run.probe()["client"] == [0, 0]), "the window did not minimize after the close request")
    run.probe(action="--restore")
    check(wait_until(lambda: run.probe()["client"] != [0, 0]), "the window did not restore after the close request")
    check(wait_until(lambda: run.channel.events("destroyed", object="Controller")),
          "the closed controller was not released")


def test():
    # The first answer's response cannot be made (the first response of all
    # is the answer of last resort, made at start). Windows 10 under its own
    # name, so that the window may go dark.
    with Run(fail={"CreateWebResourceResponse": {"hresult": "E_OUTOFMEMORY", "nth": 2}},
             exe_name="talvo-desktop-webview-events.exe", windows_version="win10") as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        scripts = [e["script"] for e in run.channel.events("add_script")]
        keys = [m.group(1) for s in scripts for m in [re.search(r'const invokeKey = [^;]*\? "([^"]+)"', s)] if m]
        check(keys, "no invoke key in the bridge scripts")

        response = response_of(run, uri="http://talvo.localhost/")
        check_equal((response["status"], response["reason"], response.get("body")), (400, "Bad Request", None),
                    "a response that cannot be made")
        created = run.channel.events("response_created", status=400)
        check(created and "8007000e" in created[0]["header_text"].lower(),
              f"the failure's description in place of the headers: {created}")
        check_navigation(run)
        check_new_window_and_download(run)
        check_schemes(run, keys[0])
        check_window_following(run)
        check_theme(run)
        check_close_request(run)
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")


if __name__ == "__main__":
    main(test)
