// The path module's separators, as on Windows.
(function () {
  'use strict';
  Object.defineProperty(window.__TALVO_BRIDGE__.plugins, 'path', {
    value: Object.freeze({ sep: '\\', delimiter: ';' }),
  });
})();
