// A test's handshake with an audio-thread processor: loaded into an audio context's worklet scope
// before the processor's own module, it makes every processor registered later answer "taken" on its
// port once it has handled a message. A test posts, waits for the answer, and only then lets an
// offline context render on, so no wait depends on how fast the audio thread gets to the message.

/** The module's source, for `audioWorklet.addModule` through a blob address. */
export const handshakeSource = `
const register = globalThis.registerProcessor;
globalThis.registerProcessor = (name, processor) =>
  register.call(globalThis, name, class extends processor {
    constructor(options) {
      super(options);
      const port = this.port;
      const handle = port.onmessage;
      port.onmessage = (event) => {
        handle?.call(port, event);
        port.postMessage("taken");
      };
    }
  });
`;

/** The answer a processor posts after each message it handled. */
export const taken = "taken";
