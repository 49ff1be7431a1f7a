// The script pattern, ipc, the callback registry, invoke, convertFileSrc and
// the function through which the application delivers events to listeners.
(function () {
  'use strict';
  const bridge = window.__TALVO_BRIDGE__;

  function deepFreeze(object) {
    Object.values(object).forEach(function (value) {
      if (value !== null && typeof value === 'object') deepFreeze(value);
    });
    return Object.freeze(object);
  }
  Object.defineProperty(bridge, '__TALVO_PATTERN__', { value: deepFreeze({ pattern: 'brownfield' }) });

  // The plain pattern: messages go straight to the transport.
  Object.defineProperty(bridge, 'ipc', {
    value: Object.freeze(function (message) { bridge.postMessage(message); }),
  });

  const callbacks = new Map();

  function transformCallback(callback, once) {
    const ids = new Uint32Array(1);
    let id;
    do {
      window.crypto.getRandomValues(ids);
      id = ids[0];
    } while (callbacks.has(id));
    callbacks.set(id, function (value) {
      if (once) callbacks.delete(id);
      return callback && callback(value);
    });
    return id;
  }

  function unregisterCallback(id) { callbacks.delete(id); }

  function runCallback(id, value) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(value);
    } else {
      console.warn('TALVO bridge: no callback is registered under ' + id);
    }
  }

  // Invocations made before ipc exists wait here; the queue is emptied once
  // it does, looking every 50 ms.
  const queue = [];
  let queueTimer = null;
  // An invocation that cannot be sent (a cyclic payload, a header name that
  // is no token, ...) settles with the reason, which forgets both callbacks.
  function deliver(message) {
    try {
      bridge.ipc(message);
    } catch (failure) {
      runCallback(message.error, failure);
    }
  }
  function send(message) {
    if (typeof bridge.ipc === 'function') {
      deliver(message);
      return;
    }
    queue.push(message);
    if (queueTimer === null) {
      queueTimer = setInterval(function () {
        if (typeof bridge.ipc !== 'function') return;
        clearInterval(queueTimer);
        queueTimer = null;
        queue.splice(0).forEach(deliver);
      }, 50);
    }
  }

  function invoke(cmd, payload, options) {
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (value) {
        resolve(value);
        unregisterCallback(error);
      }, true);
      const error = transformCallback(function (value) {
        reject(value);
        unregisterCallback(callback);
      }, true);
      send({
        cmd: cmd,
        callback: callback,
        error: error,
        payload: payload === undefined ? {} : payload,
        options: options,
      });
    });
  }

  function convertFileSrc(filePath, protocol) {
    const scheme = protocol === undefined ? 'asset' : protocol;
    return "__TALVO_TEMPLATE_SCHEME_PREFIX__" + scheme + "__TALVO_TEMPLATE_SCHEME_SUFFIX__" + '/' +
      encodeURIComponent(filePath);
  }

  const members = {
    transformCallback: transformCallback,
    unregisterCallback: unregisterCallback,
    runCallback: runCallback,
    callbacks: callbacks,
    invoke: invoke,
    convertFileSrc: convertFileSrc,
  };
  Object.keys(members).forEach(function (name) {
    Object.defineProperty(bridge, name, { value: members[name] });
  });

  // Calls, for each listener identifier, the listener stored under it for
  // the event's name.
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', {
    value: function (eventData, ids) {
      const store = window['__internal_unstable_listeners_object_id__'];
      const listeners = store && store[eventData.event];
      if (!listeners) return;
      ids.forEach(function (id) {
        const listener = listeners[id];
        if (!listener) return;
        eventData.id = id;
        bridge.runCallback(listener.handlerId, eventData);
      });
    },
  });
})();
