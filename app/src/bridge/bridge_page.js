// The page half of the command bridge, placed by the host before the page's own scripts. The host
// calls this function with its settings (see page_script.cpp) and it defines, frozen:
//
// window.__VELTANO_BRIDGE__
//   invoke(command, args, {headers})  -> promise of the reply (rejects with the host's error value);
//                                        args is an object, or raw bytes (ArrayBuffer, typed array, Blob)
//   registerCallback(fn, once)        -> callback number
//   unregisterCallback(number)
//   channel(onMessage)                -> the argument string for a host-to-page channel whose
//                                        messages reach onMessage strictly in sending order
//   deliver(number, packet)           -> called by the host with each channel packet
//   version()                         -> promise of the application's version
(settings) => {
  "use strict";
  const handler = window.webkit.messageHandlers[settings.handler];
  const marker = settings.marker;
  const endpoint = settings.endpoint;
  const maxRawBody = settings.maxRawBody;
  const maxDepth = settings.maxDepth;
  // The host's rejection of too deep arguments. WebKit drops a message it cannot serialise (about
  // 50 000 levels) without a word, so the page checks the same bound before posting.
  const tooDeep = (command) => settings.tooDeep[0] + command + settings.tooDeep[1];
  // Iterative, and stops past the bound, so a cycle or a very deep value costs little.
  const deeperThanBound = (value) => {
    const pending = [[value, 1]];
    while (pending.length > 0) {
      const [item, depth] = pending.pop();
      if (typeof item !== "object" || item === null) continue;
      if (depth > maxDepth) return true;
      for (const inner of Object.values(item)) pending.push([inner, depth + 1]);
    }
    return false;
  };
  const callbacks = new Map();
  let nextCallback = 1;
  const rethrow = (error) => setTimeout(() => { throw error; });

  const bridge = {
    invoke(command, args = {}, options = {}) {
      const headers = {};
      for (const [name, value] of Object.entries(options?.headers ?? {})) headers[name.toLowerCase()] = String(value);
      const raw = args instanceof ArrayBuffer || ArrayBuffer.isView(args) || args instanceof Blob;
      if (!raw && deeperThanBound(args)) return Promise.reject(tooDeep(String(command)));
      // A body larger than a chunk may be is refused here, before any of it is copied to the host.
      // A Blob goes as its bytes: the host cannot read a Blob body.
      const size = raw ? (args instanceof Blob ? args.size : args.byteLength) : 0;
      if (size > maxRawBody) return Promise.reject("chunk");
      const sent = raw
        ? Promise.resolve(args instanceof Blob ? args.arrayBuffer() : args)
            .then((body) => fetch(endpoint + encodeURIComponent(String(command)), { method: "POST", body, headers }))
            .then((response) => response.text())
        : handler.postMessage({ command: String(command), args, headers });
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
