"""A page that floods the bridge with invocations under a wrong invoke key
makes the program hold nothing for them: each request of the ipc scheme is
finished at once as a failed load (no status, no headers, no body) and its
runtime objects go, so the program's memory stays flat; no answer reaches
the page over either way in (its promises stay pending); and standard error
gets a few lines a second, none with a key."""

import json
import time
from pathlib import Path

from webview_support import START_ADDRESS, Run, check, check_equal, main

FLOODS = 6        # each a batch of BATCH requests and BATCH messages in one turn of the main thread
BATCH = 500
BODY = "x" * 16384  # what a held request would keep: 16 KiB each
# Generous: holding the 3,000 requests' bodies alone would take 48 MiB.
MAX_GROWTH_KIB = 24 * 1024
WRONG_KEY = "not-the-run-key-0123"

REQUEST = {
    "command": "web_resource_requested",
    "uri": "http://ipc.localhost/plugin%3Aapp%7Cversion",
    "method": "POST",
    "headers": [["Origin", "https://app.talvo-lab.com"], ["Content-Type", "application/json"],
                ["Talvo-Callback", "11"], ["Talvo-Error", "12"], ["Talvo-Invoke-Key", WRONG_KEY]],
    "body": json.dumps({"padding": BODY}),
}
MESSAGE = {
    "command": "web_message_received",
    "source": START_ADDRESS,
    "text": json.dumps({"cmd": "plugin:app|version", "callback": 21, "error": 22, "payload": {},
                        "options": {"headers": {}}, "__TALVO_INVOKE_KEY__": WRONG_KEY}),
}


def resident_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError(f"no VmRSS for process {pid}")


def failed_load(answer):
    response = answer.get("response") or {}
    return (answer.get("response_set") and response.get("status") == 0 and response.get("reason") == ""
            and not response.get("headers") and response.get("body") is None)


def test():
    with Run() as run:
        run.channel.wait_for("register", name="ContainsFullScreenElementChanged")
        # One flood to warm up the program's and the stand-in's heaps, then the measured ones.
        run.channel.call("batch", timeout=120, commands=[REQUEST] * 50 + [MESSAGE] * 50)
        live_before = run.channel.state()["live_objects"]
        rss_before = resident_kib(run.app.popen.pid)
        started = time.monotonic()
        for _ in range(FLOODS):
            run.channel.call("batch", timeout=120, commands=[REQUEST, MESSAGE] * BATCH)
        elapsed = time.monotonic() - started
        growth = resident_kib(run.app.popen.pid) - rss_before
        check(growth < MAX_GROWTH_KIB, f"the program grew by {growth} KiB over {FLOODS * BATCH} dropped requests")
        check_equal(run.channel.state()["live_objects"], live_before, "runtime objects left by the dropped requests")

        # Every request finished at once as a failed load; nothing answered the page.
        completed = [e["answer"] for e in run.channel.events("deferral_completed", name="WebResourceRequested")]
        check_equal(len(completed), (FLOODS * BATCH) + 50, "requests finished")
        strays = [a for a in completed if not failed_load(a)]
        check_equal(strays[:3], [], "requests not finished as a failed load")
        check_equal(run.channel.events("execute_script"), [], "answers evaluated in the page")

        stderr = run.stderr()
        lines = stderr.splitlines()
        # A few a second (three), one more for the second the flood ended in.
        check(len(lines) <= 3 * (int(elapsed) + 2) + 3, f"{len(lines)} lines in {elapsed:.1f} s: {lines[:5]}")
        check(all(line.startswith("page bridge: dropped an invocation over the ") for line in lines),
              f"standard error: {lines[:5]}")
        check(any("more not reported" in line for line in lines), f"no line counts the unreported: {lines}")
        check(WRONG_KEY not in stderr, "a line holds the page's key")
        print(f"{FLOODS * BATCH} dropped requests and messages: resident growth {growth} KiB, "
              f"{len(lines)} lines of standard error in {elapsed:.1f} s")
        run.probe(action="--close")
        check_equal(run.exit_code(), 0, "exit code")


if __name__ == "__main__":
    main(test)
