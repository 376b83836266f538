// The page half of the command bridge, placed by the host before the page's own scripts. The host
// calls this function with its settings (see page_script.cpp) and it defines, frozen (calls with
// JSON arguments go to the host through the relay, bridge_relay.js):
//
// window.__VELTANO_BRIDGE__
//   invoke(command, args, {headers})  -> promise of the reply (rejects with the host's error value);
//                                        args is an object, posted as JSON text, or raw bytes
//                                        (ArrayBuffer, typed array, Blob) sent with the headers
//   registerCallback(fn, once)        -> callback number
//   unregisterCallback(number)
//   channel(onMessage)                -> the argument string for a host-to-page channel whose
//                                        messages reach onMessage strictly in sending order
//   deliver(number, packet)           -> called by the host with each channel packet
//   version()                         -> promise of the application's version
(settings) => {
  "use strict";
  const marker = settings.marker;
  const endpoint = settings.endpoint;
  const maxRawBody = settings.maxRawBody;
  const maxDepth = settings.maxDepth;
  const maxLength = settings.maxLength;
  // The host's rejections of too deep arguments and of too long ones. The page gives them itself
  // before posting, so a value too deep to write out (or a cycle) never reaches JSON.stringify,
  // and a text the host would refuse is never copied to it.
  const tooDeep = (command) => settings.tooDeep[0] + command + settings.tooDeep[1];
  const tooLong = (command) => settings.tooLong[0] + command + settings.tooLong[1];
  // The bound the arguments surely break, if any, found before they are written out: nesting
  // deeper than the host reads, or JSON text longer than it takes, as an array's brackets and
  // commas alone take its length + 1 characters (not counted below a toJSON, which may write
  // anything). Iterative, and stops at the first broken bound, so a cycle or a very long or deep
  // value costs little.
  const brokenBound = (value) => {
    let least = 0;
    const nested = (item) => typeof item === "object" && item !== null;
    const pending = nested(value) ? [[value, 1, true]] : [];
    while (pending.length > 0) {
      const [item, depth, counted] = pending.pop();
      if (depth > maxDepth) return tooDeep;
      const counts = counted && typeof item.toJSON !== "function";
      if (counts && Array.isArray(item)) {
        least += item.length + 1;
        if (least > maxLength) return tooLong;
      }
      for (const inner of Array.isArray(item) ? item : Object.values(item)) {
        if (nested(inner)) pending.push([inner, depth + 1, counts]);
      }
    }
    return null;
  };
  // The arguments as the host takes them: JSON text, whose length it checks before reading any.
  const argumentsText = (command, args) => {
    const broken = brokenBound(args);
    if (broken) throw broken(command);
    const text = JSON.stringify(args) ?? "null";
    if (text.length > maxLength) throw tooLong(command);
    return text;
  };
  // Calls handed to the relay, by their id, until its reply event.
  const calls = new Map();
  let nextCall = 1;
  window.addEventListener(settings.replyEvent, (event) => {
    const [id, text] = Array.isArray(event.detail) ? event.detail : [];
    const answer = calls.get(id);
    calls.delete(id);
    if (answer) answer(text);
  });
  // The answer's JSON text. A request the relay did not take (it cancels each one it takes) would
  // never be answered, so it fails at once.
  const post = (command, args) => new Promise((resolve) => {
    const id = nextCall++;
    calls.set(id, resolve);
    const request = new CustomEvent(settings.requestEvent, { detail: [id, command, args], cancelable: true });
    if (window.dispatchEvent(request)) {
      calls.delete(id);
      resolve(JSON.stringify({ error: "bridge" }));
    }
  });
  const callbacks = new Map();
  let nextCallback = 1;
  const rethrow = (error) => setTimeout(() => { throw error; });

  const bridge = {
    invoke(command, args = {}, options = {}) {
      const raw = args instanceof ArrayBuffer || ArrayBuffer.isView(args) || args instanceof Blob;
      let sent;
      if (raw) {
        const headers = {};
        for (const [name, value] of Object.entries(options?.headers ?? {})) headers[name.toLowerCase()] = String(value);
        // A body larger than a chunk may be is refused here, before any of it is copied to the host.
        // A Blob goes as its bytes: the host cannot read a Blob body.
        const size = args instanceof Blob ? args.size : args.byteLength;
        if (size > maxRawBody) return Promise.reject("chunk");
        sent = Promise.resolve(args instanceof Blob ? args.arrayBuffer() : args)
          .then((body) => fetch(endpoint + encodeURIComponent(String(command)), { method: "POST", body, headers }))
          .then((response) => response.text());
      } else {
        let text;
        try {
          text = argumentsText(String(command), args);
        } catch (error) {
          return Promise.reject(error);
        }
        sent = post(String(command), text);
      }
      return sent.then((text) => {
        const reply = JSON.parse(text);
        if ("error" in reply) throw reply.error;
        return reply.ok;
      });
    },
    registerCallback(fn, once = false) {
      const id = nextCallback++;
      callbacks.set(id, (value) => {
        if (once) callbacks.delete(id);
        fn(value);
      });
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    channel(onMessage) {
      let expected = 0;
      let endAt = null;
      const held = new Map();
      const id = bridge.registerCallback((packet) => {
        if ("end" in packet) endAt = packet.index;
        else held.set(packet.index, packet.message);
        while (held.has(expected)) {
          const message = held.get(expected);
          held.delete(expected);
          expected += 1;
          try { onMessage(message); } catch (error) { rethrow(error); }
        }
        if (endAt !== null && expected === endAt) bridge.unregisterCallback(id);
      });
      return marker + id;
    },
    deliver(id, packet) {
      const callback = callbacks.get(id);
      if (callback) callback(packet);
    },
    version() {
      return Promise.resolve(settings.version);
    },
  };
  Object.defineProperty(window, settings.global, { value: Object.freeze(bridge) });
}
