// What the speed runner needs, bundled into one module for a plain Node process.
export { ClockCore } from "../../src/audio/clockCore";
export { instantiateCore, synthesiseBank } from "../../src/audio/core";
