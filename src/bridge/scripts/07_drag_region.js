// The window module's drag region: a left-button press on an element marked
// with the drag-region attribute asks the window to move (one click) or to
// toggle maximisation (two clicks) instead of selecting text.
(function () {
  'use strict';
  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
    const target = event.target;
    if (!(target instanceof Element) || target.closest('[data-talvo-drag-region]') === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    window.__TALVO_BRIDGE__.invoke(event.detail === 2
      ? 'plugin:window|internal_toggle_maximize'
      : 'plugin:window|start_dragging');
  });
})();
