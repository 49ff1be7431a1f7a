"""Offline: when a navigation to the service fails because the network does,
the program navigates to its own notice page under the local origin, and
that one navigation passes the check. Other failures keep the runtime's own
error page, and a page still never reaches the local origin."""

from webview_support import START_ADDRESS, TITLE, Run, check, check_equal, main

NOTICE_ADDRESS = "http://talvo.localhost/"
# COREWEBVIEW2_WEB_ERROR_STATUS values.
NETWORK = {6: "server unreachable", 7: "timeout", 9: "connection aborted", 10: "connection reset",
           11: "disconnected", 12: "cannot connect", 13: "host name not resolved"}
OTHER = {1: "certificate common name", 2: "certificate expired", 4: "certificate revoked",
         5: "certificate invalid", 0: "unknown", 8: "invalid server response", 16: "unexpected error"}


def notice_start(run, cid):
    """The NavigationStarting answer of the program's navigation to the notice
    page that command `cid` led to."""
    return run.channel.wait_for("answer", name="NavigationStarting", uri=NOTICE_ADDRESS, cmd=cid)


def failed_service_navigation(run, status):
    """A navigation to the service that fails with `status`; its command id."""
    run.channel.call("failing_navigations", failures={START_ADDRESS: status})
    entries = run.channel.call("navigate", uri=START_ADDRESS)
    completed = [e for e in entries if e["event"] == "answer" and e["name"] == "NavigationCompleted"]
    check_equal([(e["is_success"], e["web_error_status"]) for e in completed][:1], [(False, status)],
                f"the stand-in's failure {status}")
    return entries[0]["cmd"]


def check_page_refused(run, when):
    answer = run.channel.answer("navigation_starting", uri=NOTICE_ADDRESS)
    check_equal(answer["cancel"], True, f"a page's navigation to the local origin {when}")


def test():
    run = Run()
    run.config["failing_navigations"] = {START_ADDRESS: 13}
    with run:
        # The start navigation finds no network: the notice page replaces it.
        first = run.channel.wait_for("answer", name="NavigationStarting", uri=NOTICE_ADDRESS)
        check_equal(first["cancel"], False, "the program's navigation to the notice page")
        run.channel.wait_for("answer", name="NavigationCompleted", uri=NOTICE_ADDRESS, is_success=True)
        check_equal(run.channel.state()["controller"]["web_view"]["source"], NOTICE_ADDRESS, "the page shown")
        window = run.probe()
        check(window is not None, f"no window titled {TITLE!r} with the notice page")
        check_page_refused(run, "after the notice page")

        for status, what in NETWORK.items():
            cid = failed_service_navigation(run, status)
            check_equal(notice_start(run, cid)["cancel"], False, f"the notice page after {what}")
            check_page_refused(run, f"after the notice page for {what}")

        for status, what in OTHER.items():
            cid = failed_service_navigation(run, status)
            check_equal([e for e in run.channel.events("navigate") if e.get("cmd") == cid], [],
                        f"a navigation of the program's own after {what}")
            check_page_refused(run, f"after {what}")

        # A failure reported for a navigation the check refused arms nothing.
        run.channel.call("failing_navigations", failures={})
        check_page_refused(run, "before a failure of a refused navigation")
        entries = run.channel.call("navigation_completed", is_success=False, web_error_status=13)
        check_equal([e for e in entries if e["event"] == "navigate"], [], "the notice after a refused navigation")

        # Back online, the service loads as before.
        answer = run.channel.answer("navigate", uri=START_ADDRESS)
        check_equal((answer["name"], answer["is_success"]), ("NavigationCompleted", True), "the service again")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")


if __name__ == "__main__":
    main(test)
