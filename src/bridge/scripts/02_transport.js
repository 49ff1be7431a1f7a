// The transport: an invocation goes to the application over the ipc custom
// scheme; once that fails in this page (the page's content security policy
// may forbid it), every invocation goes over the web view's message channel.
(function () {
  'use strict';
  const bridge = window.__TALVO_BRIDGE__;
  // The scripts run in every frame, but only a document of an origin that
  // the access rules could ever allow anything holds the invoke key: a
  // framed third party must not be able to read it (by replacing fetch or
  // Headers in its own frame, say) and invoke in the application's name.
  // The key stays in this closure; no function a page can reach holds it.
  // The test calls no method and reads nothing a page can redefine: a frame
  // may have prepared the window that its next document of the same origin
  // takes over. location.origin cannot be redefined; it is the origin of the
  // document's address, which a sandboxed frame of an allowed page shares
  // while its own origin is opaque. So the document's own origin must be
  // the same text too: a redefined window.origin can only withhold the key,
  // never grant it, since location.origin must match as well.
  const keyOrigins = "__TALVO_TEMPLATE_KEY_ORIGINS__";
  const documentOrigin = location.origin;
  let keyed = false;
  if (window.origin === documentOrigin) {
    for (let i = 0; i < keyOrigins.length; i++) {
      if (keyOrigins[i] === documentOrigin) keyed = true;
    }
  }
  const invokeKey = keyed ? "__TALVO_TEMPLATE_INVOKE_KEY__" : null;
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

  function isBytes(payload) {
    return payload instanceof ArrayBuffer || ArrayBuffer.isView(payload) || Array.isArray(payload);
  }

  // An array payload names bytes. One that names anything else is refused
  // rather than sent altered (a byte array would wrap 300 to 44).
  function checkBytes(payload) {
    if (!Array.isArray(payload)) return;
    for (let i = 0; i < payload.length; i++) {
      const value = payload[i];
      if (!(Number.isInteger(value) && value >= 0 && value <= 255)) {
        throw new TypeError('TALVO bridge: an array payload is sent as bytes; its element ' + i +
          ' is not an integer from 0 to 255');
      }
    }
  }

  function byteView(payload) {
    if (payload instanceof ArrayBuffer) return new Uint8Array(payload);
    if (ArrayBuffer.isView(payload)) return new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength);
    return Uint8Array.from(payload);
  }

  function encode(payload) {
    if (payload instanceof ArrayBuffer || ArrayBuffer.isView(payload)) {
      return { contentType: 'application/octet-stream', body: payload };
    }
    // NOTE: fetch would send a plain array as the text of its elements joined
    // by commas; its numbers are sent as the bytes they name instead.
    if (Array.isArray(payload)) {
      return { contentType: 'application/octet-stream', body: byteView(payload) };
    }
    return { contentType: 'application/json', body: JSON.stringify(payload, replacer) };
  }

  function sendMessage(message) {
    const options = Object.assign({}, message.options, { customProtocolIpcBlocked: schemeFailed });
    const payload = isBytes(message.payload) ? Array.from(byteView(message.payload)) : message.payload;
    const text = JSON.stringify({
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      payload: payload,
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
        // Nobody else sees a failure here: it must settle the invocation.
        try {
          sendMessage(message);
        } catch (failure) {
          bridge.runCallback(message.error, failure);
        }
      });
  }

  // Throws when the invocation cannot be sent as it is; the caller settles
  // it then.
  Object.defineProperty(bridge, 'postMessage', {
    value: function (message) {
      checkBytes(message.payload);
      if (invokeKey === null) {
        // The application would refuse it, after a round trip that this
        // document has no key for.
        bridge.runCallback(message.error, 'Command ' + message.cmd + ' not allowed by ACL');
      } else if (schemeFailed) {
        sendMessage(message);
      } else {
        sendRequest(message);
      }
    },
  });
})();
