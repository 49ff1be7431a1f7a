// Shared by the bridge rows. Load it first, as
//   <script src="report.js" data-row="ROW"></script>
// It keeps the page's fetch before the row's own script may replace it, and
// gives the row:
//   report(result)  POST {"row": ROW, "result": result} as JSON to /report on
//                   the page's own origin, once; then the title becomes
//                   "reported ROW" (or "report failed ROW")
//   settle(promise) the outcome of an invocation as a plain record:
//                   {resolved: value}, {rejected: value} for a refusal text,
//                   {threw: "TypeError"} for an Error, {pending: true} when it
//                   has not settled after 5 seconds
//   sleep(ms)       a promise that resolves after ms milliseconds
(function () {
  'use strict';
  const send = window.fetch.bind(window);
  const row = document.currentScript.dataset.row;
  let reported = false;

  window.report = function (result) {
    if (reported) return Promise.resolve();
    reported = true;
    return send('/report', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ row: row, result: result }),
    }).then(function () { document.title = 'reported ' + row; },
      function () { document.title = 'report failed ' + row; });
  };

  window.sleep = function (ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); };

  window.settle = function (promise) {
    return Promise.race([
      promise.then(function (value) { return { resolved: value }; }, function (reason) {
        return reason instanceof Error ? { threw: reason.name } : { rejected: reason };
      }),
      window.sleep(5000).then(function () { return { pending: true }; }),
    ]);
  };

  // A row whose script fails reports that instead of nothing.
  window.addEventListener('error', function (event) { window.report({ scriptError: String(event.message) }); });
  window.addEventListener('unhandledrejection', function (event) {
    window.report({ scriptError: String(event.reason) });
  });
})();
