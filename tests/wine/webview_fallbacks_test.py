"""A runtime without the later interfaces still gets a web view, with the
older calls and without the later settings; a runtime without
ICoreWebView2_4, or a failing step, fails the creation with 101."""

from webview_support import START_ADDRESS, Run, check, check_equal, main

LATER = ["ICoreWebView2Settings2", "ICoreWebView2Settings3", "ICoreWebView2Settings4", "ICoreWebView2Settings5",
         "ICoreWebView2Settings6", "ICoreWebView2Settings7", "ICoreWebView2Settings8", "ICoreWebView2Settings9",
         "ICoreWebView2Environment10", "ICoreWebView2_13", "ICoreWebView2_22", "ICoreWebView2Controller4"]


def fails_with(run, text):
    check_equal(run.exit_code(), 101, "exit code of a failed creation")
    stderr = run.stderr()
    check("Failed to setup app: " in stderr and "runtime error: failed to create webview: " + text in stderr,
          f"fatal report: {stderr!r}")


def test():
    with Run(omit=LATER) as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        check_equal(run.channel.events("create_controller")[0]["method"], "CreateCoreWebView2Controller",
                    "controller creation without ICoreWebView2Environment10")
        check_equal([e["interface"] for e in run.channel.events("setting")], ["ICoreWebView2Settings"] * 5,
                    "settings without the later interfaces")
        check_equal(run.channel.events("color_scheme"), [], "colour scheme without ICoreWebView2_13")
        check_equal(sorted((f["method"], f["uri"]) for f in run.channel.events("filter")),
                    [("AddWebResourceRequestedFilter", "http://ipc.*"), ("AddWebResourceRequestedFilter", "http://talvo.*")],
                    "filters without ICoreWebView2_22")
        check_equal(run.channel.events("allow_external_drop"), [], "AllowExternalDrop without ICoreWebView2Controller4")
        check_equal([n["uri"] for n in run.channel.events("navigate")], [START_ADDRESS], "first navigation")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")

    # A new-window event that gives no deferral is answered while it is open.
    with Run(fail={"NewWindowRequested.GetDeferral": "E_FAIL"}) as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        answer = run.channel.answer("new_window_requested", uri=START_ADDRESS + "popup")
        check_equal((answer.get("handled"), answer.get("new_window"), answer.get("deferred")), (True, None, False),
                    "new-window answer without a deferral")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")

    # Events whose address cannot be read are refused: no navigation, no window.
    with Run(fail={"NavigationStarting.get_Uri": {"hresult": "E_FAIL", "nth": 2},
                   "NewWindowRequested.get_Uri": "E_FAIL"}) as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        check_equal(run.channel.answer("navigation_starting", uri=START_ADDRESS + "next")["cancel"], True,
                    "Cancel for an unreadable address")
        cid = run.channel.send("new_window_requested", uri=START_ADDRESS + "popup")
        answer = run.channel.deferral(cid)["answer"]
        check_equal((answer.get("handled"), answer.get("new_window")), (True, None),
                    "new-window answer for an unreadable address")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")

    # A resource request of our schemes that cannot be read gets a 400 at once.
    with Run(fail={"WebResourceRequested.get_Request": "E_FAIL"}) as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        answer = run.channel.answer("web_resource_requested", uri="http://talvo.localhost/")
        response = answer.get("response") or {}
        check_equal((answer.get("deferred"), response.get("status"), response.get("reason"), response.get("body")),
                    (False, 400, "Bad Request", None), "answer to an unreadable request")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")

    with Run(omit=["ICoreWebView2_4"]) as run:
        fails_with(run, "DownloadStarting")
        check_equal(run.channel.events("navigate"), [], "navigation after a failed creation")

    with Run(fail={"Navigate": "E_ACCESSDENIED"}) as run:
        fails_with(run, "navigation")


if __name__ == "__main__":
    main(test)
