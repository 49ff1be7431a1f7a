// Which window and web view this page belongs to.
(function () {
  'use strict';
  Object.defineProperty(window.__TALVO_BRIDGE__, 'metadata', {
    value: Object.freeze({
      currentWindow: Object.freeze({ label: "__TALVO_TEMPLATE_WINDOW_LABEL__" }),
      currentWebview: Object.freeze({ label: "__TALVO_TEMPLATE_WEBVIEW_LABEL__" }),
    }),
  });
})();
