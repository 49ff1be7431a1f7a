// The transport: an invocation goes to the application over the ipc custom
// scheme; once that fails in this page (the page's content security policy
// may forbid it), every invocation goes over the web view's message channel.
(function () {
  'use strict';
  const bridge = window.__TALVO_BRIDGE__;
  const invokeKey = "__TALVO_TEMPLATE_INVOKE_KEY__";
  let schemeFailed = false;

  // Maps, byte arrays and objects with a serialisation hook become plain
  // JSON values.
  function replacer(key, value) {
    if (value instanceof Map) return Object.fromEntries(value);
    if (value instanceof Uint8Array) return Array.from(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (value !== null && typeof value === 'object' && typeof value.__TALVO_SERIALIZE__ === 'function') {
      return value.__TALVO_SERIALIZE__();
    }
    return value;
  }

  function encode(payload) {
    if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) {
      return { contentType: 'application/octet-stream', body: payload };
    }
    // NOTE: fetch would send a plain array as the text of its elements joined
    // by commas; its numbers are sent as the bytes they name instead.
    if (Array.isArray(payload)) {
      return { contentType: 'application/octet-stream', body: Uint8Array.from(payload) };
    }
    return { contentType: 'application/json', body: JSON.stringify(payload, replacer) };
  }

  function sendMessage(message) {
    const options = Object.assign({}, message.options, { customProtocolIpcBlocked: schemeFailed });
    const text = JSON.stringify({
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: message.payload,
      options: options,
      __TALVO_INVOKE_KEY__: invokeKey,
    }, replacer);
    window.ipc.postMessage(text);
  }

  function readAnswer(response) {
    const ok = response.headers.get('Talvo-Response-Status') === 'ok';
    const type = (response.headers.get('Content-Type') || '').split(',')[0].trim();
    const body = type === 'application/json' ? response.json()
      : type === 'text/plain' ? response.text()
        : response.arrayBuffer();
    return body.then(function (value) { return { ok: ok, value: value }; });
  }

  function sendRequest(message) {
    const encoded = encode(message.payload);
    const headers = new Headers((message.options && message.options.headers) || {});
    headers.set('Content-Type', encoded.contentType);
    headers.set('Talvo-Callback', String(message.callback));
    headers.set('Talvo-Error', String(message.error));
    headers.set('Talvo-Invoke-Key', invokeKey);
    fetch(bridge.convertFileSrc(message.cmd, 'ipc'), { method: 'POST', body: encoded.body, headers: headers })
      .then(readAnswer)
      .then(function (answer) {
        bridge.runCallback(answer.ok ? message.callback : message.error, answer.value);
      }, function (reason) {
        if (!schemeFailed) {
          schemeFailed = true;
          console.warn('TALVO bridge: the ipc scheme cannot be reached from this page (' + reason +
            '); using the message channel from now on');
        }
        sendMessage(message);
      });
  }

  Object.defineProperty(bridge, 'postMessage', {
    value: function (message) {
      if (schemeFailed) {
        sendMessage(message);
      } else {
        sendRequest(message);
      }
    },
  });
})();
