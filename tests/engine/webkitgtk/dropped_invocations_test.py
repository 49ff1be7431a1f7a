"""A page floods the bridge with thousands of invocations under a wrong
invoke key, over the ipc scheme and the message channel: every scheme
request fails at once (nothing read), no message gets an answer, the
program's memory stays flat, and standard error gets a few lines a second
(none holding the key)."""

import os
import sys
import time
from pathlib import Path

import harness

harness.enter_namespace()

COUNT = 4000
WARM_UP = 200  # the page's own, before the measured flood
# Generous: the 4,000 requests' bodies held by the program would take 64 MiB.
MAX_GROWTH_KIB = 32 * 1024


def program_pid(program):
    """The program's process: of this test's network namespace (other tests
    may run the same program beside it)."""
    own = os.readlink("/proc/self/ns/net")
    for entry in Path("/proc").iterdir():
        try:
            if (entry.name.isdigit() and os.readlink(entry / "ns/net") == own
                    and Path(os.readlink(entry / "exe")).resolve() == program.resolve()):
                return int(entry.name)
        except OSError:
            pass
    return None


def resident_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise harness.HarnessError(f"no VmRSS for process {pid}")


failures = harness.Failures()
with harness.Session() as s:
    s.lab.routes["/"] = lambda request: (302, [("Location", f"/bridge/wrong-key-flood.html?count={COUNT}")], b"")
    s.lab.routes["/phase/warm"] = lambda request: (204, [], b"")
    app = s.start()
    win = s.wait_window()
    harness.wait_until(lambda: s.lab.requested("/phase/warm"), 60)
    pid = program_pid(s.program)
    failures.check(pid is not None, "the program's process was not found")
    before = resident_kib(pid) if pid else 0
    started = time.monotonic()
    report = s.lab.wait_report(row="wrong-key-flood", timeout=240)
    elapsed = time.monotonic() - started
    failures.check(report is not None, "the page never reported")
    if report:
        result = report.get("result", {})
        failures.check(result == {"fetchRejected": WARM_UP + COUNT, "fetchAnswered": 0, "callbacksRun": 0},
                       f"outcome of the flood: {result}")
    growth = resident_kib(pid) - before if pid else 0
    if pid:
        failures.check(growth < MAX_GROWTH_KIB, f"the program grew by {growth} KiB over {COUNT} dropped requests")
    s.close_window(win)
    failures.check(app.wait() == 0, "exit code after closing the window")
    lines = app.stderr().splitlines()
    dropped = [line for line in lines if line.startswith("page bridge: dropped an invocation")]
    # Three a second at most, with one more second at each end.
    failures.check(len(dropped) <= 3 * (int(elapsed) + 4), f"{len(dropped)} lines in {elapsed:.0f} s: {dropped[:5]}")
    failures.check(any("more not reported" in line for line in dropped), f"no line counts the rest: {dropped[:8]}")
    failures.check(not any("not-the-run-key" in line for line in lines), "a line holds the page's key")
    print(f"{COUNT} dropped requests and messages: resident growth {growth if pid else '?'} KiB, "
          f"{len(dropped)} lines of standard error in {elapsed:.0f} s")
    failures.finish(app.stderr())
