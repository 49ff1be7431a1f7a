// The shell flag, and the bridge object that the later scripts fill in.
(function () {
  'use strict';
  Object.defineProperty(window, '__TALVO_SHELL__', { value: true });
  if (!Object.prototype.hasOwnProperty.call(window, '__TALVO_BRIDGE__')) {
    const bridge = {};
    Object.defineProperty(bridge, 'plugins', { value: {} });
    Object.defineProperty(window, '__TALVO_BRIDGE__', { value: bridge });
  }
})();
