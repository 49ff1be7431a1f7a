"""The profile persists: a cookie the service set in the first run is sent
with the start request of the second run (same user folders), and the
profile folders named after the identifier are created on first start and
still there afterwards. A cookie database the store cannot open (random
bytes, a file cut in half) is set aside beside itself, kept as it was, and
the sign-in of the next run lasts again."""

import os

import harness

harness.enter_namespace()

IDENTIFIER = "com.talvo-lab.desktop"

with harness.Session() as s:
    f = harness.Failures()

    def first_start(request):
        status, headers, body = s.lab.file("start.html")
        return status, headers + [("Set-Cookie", "talvo_lab=first-run; Max-Age=86400; Path=/; Secure; HttpOnly")], body

    s.lab.routes["/"] = first_start
    app = s.start()
    win = s.wait_window()
    f.check(s.lab.wait_report(page="start", event="loaded") is not None, "first run: the start page never loaded")
    s.close_window(win)
    f.check(app.wait() == 0, f"first run: exit code {app.code}")
    data, cache = s.data_home / IDENTIFIER, s.cache_home / IDENTIFIER
    f.check(data.is_dir() and any(data.iterdir()), f"no profile data in {data}")
    f.check(cache.is_dir(), f"no profile cache folder {cache}")

    s.lab.routes["/"] = "start.html"
    second_run_from = len(s.lab.requests)
    reports_from = len(s.lab.reports)
    app = s.start()
    win = s.wait_window()
    f.check(s.lab.wait_report(page="start", event="loaded", since=reports_from) is not None, "second run: the start page never loaded")
    starts = [r for r in s.lab.requests.snapshot()[second_run_from:] if r["path"] == "/"]
    f.check(starts and "talvo_lab=first-run" in starts[0]["cookie"],
            f"second run: the start request carried no cookie of the first run: {starts[:1] and starts[0]['cookie']!r}")
    s.close_window(win)
    f.check(app.wait() == 0, f"second run: exit code {app.code}")
    f.check(data.is_dir() and any(data.iterdir()), f"the profile data in {data} is gone after the second run")

    database = data / "cookies.sqlite"
    damages = [("random-bytes", lambda size: os.urandom(max(size, 8192))),
               ("cut-in-half", lambda size: database.read_bytes()[:size // 2])]
    for damage, damaged_bytes in damages:
        earlier = set(data.glob("cookies*.damaged*"))
        broken = damaged_bytes(database.stat().st_size)
        database.write_bytes(broken)
        cookie = f"talvo_lab={damage}"

        def sign_in(request, cookie=cookie):
            status, headers, body = s.lab.file("start.html")
            return status, headers + [("Set-Cookie", f"{cookie}; Max-Age=86400; Path=/; Secure; HttpOnly")], body

        for run, route in (("sign-in", sign_in), ("next", "start.html")):
            s.lab.routes["/"] = route
            run_from, reports_from = len(s.lab.requests), len(s.lab.reports)
            app = s.start()
            win = s.wait_window()
            f.check(s.lab.wait_report(page="start", event="loaded", since=reports_from) is not None,
                    f"{damage}, {run} run: the start page never loaded")
            s.close_window(win)
            f.check(app.wait() == 0, f"{damage}, {run} run: exit code {app.code}")
        starts = [r for r in s.lab.requests.snapshot()[run_from:] if r["path"] == "/"]
        f.check(starts and cookie in starts[0]["cookie"],
                f"{damage}: the sign-in after the damage did not last: {starts[:1] and starts[0]['cookie']!r}")
        aside = set(data.glob("cookies*.damaged*")) - earlier
        kept = [p for p in aside if p.read_bytes() == broken]
        f.check(kept, f"{damage}: the damaged database was not set aside as it was (new: {sorted(map(str, aside))})")
    f.finish(f"standard error of the runs:\n" + "\n".join(a.stderr() for a in s.apps))
