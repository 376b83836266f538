// Runs the onset picker in core.wasm over a 16-bit mono 48 kHz WAV file as the audio-thread
// processor drives it (128-frame blocks copied in, consumed, onsets read back). Usage:
// node listen_wasm_file.mjs CORE.wasm FILE.wav; prints the analysis seconds and the onset count.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";

const rate = 48000;
const block = 128;
const core = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(process.argv[2])), {}).exports;
const bytes = readFileSync(process.argv[3]);
let at = 12;
while (bytes.toString("latin1", at, at + 4) !== "data") at += 8 + bytes.readUInt32LE(at + 4);
const pcm = new Int16Array(bytes.buffer, bytes.byteOffset + at + 8, bytes.readUInt32LE(at + 4) / 2);
const samples = Float32Array.from(pcm, (v) => v / 32768);

core.synthesise(rate);
core.listen_open(rate);
core.listen_reset(0, 0, 0);
let onsets = 0;
const began = performance.now();
for (let first = 0; first + block <= samples.length; first += block) {
  new Float32Array(core.memory.buffer, core.listen_input(), block).set(samples.subarray(first, first + block));
  onsets += core.listen_consume(block, first / rate);
}
console.log(`${(performance.now() - began) / 1000} ${onsets}`);
