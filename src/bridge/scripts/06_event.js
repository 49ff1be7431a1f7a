// The event module's internals: forgetting a listener.
(function () {
  'use strict';
  Object.defineProperty(window, '__TALVO_EVENT_INTERNALS__', {
    value: Object.freeze({
      unregisterListener: function (event, eventId) {
        const store = window['__internal_unstable_listeners_object_id__'];
        const listeners = store && store[event];
        if (!listeners || !listeners[eventId]) return;
        window.__TALVO_BRIDGE__.unregisterCallback(listeners[eventId].handlerId);
        delete listeners[eventId];
      },
    }),
  });
})();
