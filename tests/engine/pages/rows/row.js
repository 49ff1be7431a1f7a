// One row of the scenario suite. The page reports "loaded", makes its
// attempt (at once, or on the test's real pointer click, for what the
// engine allows only with a user gesture), reports "attempted", and after a
// pause reports "stayed" from this same document; then "/" moves on to the
// next row. Leaving the document any other way reports "left".
"use strict";
const row = {
  name: new URLSearchParams(location.search).get("row"),
  to: new URLSearchParams(location.search).get("to"),
  done: false,

  report(event, detail = {}) { return lab.report(event, { row: row.name, ...detail }); },

  run(attempt, { click = false, wait = 1500 } = {}) {
    addEventListener("load", async () => {
      await row.report("loaded", { click });
      const act = () => {
        let detail = {};
        try { detail = attempt() || {}; } catch (error) { detail = { threw: String(error) }; }
        // Not awaited: a report's answer may never come while a refused
        // navigation is pending.
        row.report("attempted", detail);
        setTimeout(() => {
          row.report("stayed", detail).finally(() => {
            row.done = true;
            location.replace("/");
          });
        }, wait);
      };
      if (click) addEventListener("click", act, { once: true, capture: true });
      else act();
    });
  },
};
addEventListener("pagehide", () => {
  if (!row.done) {
    navigator.sendBeacon("/report", JSON.stringify({ page: lab.page, row: row.name, event: "left",
                                                    href: location.href }));
  }
});
