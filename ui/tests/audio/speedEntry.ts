// What the speed runner needs, bundled into one module for a plain Node process.
export { ClockProcessor } from "../../src/audio/processor/clockProcessor";
export { instantiateCore, synthesiseBank } from "../../src/audio/engineExports";
