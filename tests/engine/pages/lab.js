// Shared by the served test pages: every page reports to the test server,
// which is how a test sees what happened inside the program.
"use strict";
const lab = {
  page: document.currentScript.dataset.page || location.pathname,

  report(event, detail = {}) {
    const body = JSON.stringify({ page: lab.page, event, href: location.href,
                                  title: document.title, ...detail });
    return fetch(new URL("/report", location.href), { method: "POST", body })
      .catch(() => navigator.sendBeacon(new URL("/report", location.href), body));
  },

  sleep(ms) { return new Promise((done) => setTimeout(done, ms)); },
};
