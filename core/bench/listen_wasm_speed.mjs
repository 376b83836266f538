// Times the onset picker in core.wasm as the audio-thread processor drives it: each 128-frame
// block copied into the module, consumed, and its onset messages read back. Usage:
// node listen_wasm_speed.mjs CORE.wasm; prints {instrument: multiple of real time} at 48 kHz.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";

const rate = 48000;
const block = 128;
const module = new WebAssembly.Module(readFileSync(process.argv[2]));

// Ten seconds of clicks, notes and noise hits every 150 ms over a quiet noise floor.
function input(core) {
  core.synthesise(rate);
  const bank = new Float32Array(core.memory.buffer, core.bank(), 50 * 8192);
  const samples = new Float32Array(rate * 10);
  let noise = 99;
  const random = () => {
    noise = (Math.imul(1664525, noise) + 1013904223) >>> 0;
    return noise / 2147483648 - 1;
  };
  for (let i = 0; i < samples.length; i += 1) samples[i] = 0.001 * random();
  for (let n = 0; n < 64; n += 1) {
    const first = Math.round((0.2 + 0.15 * n) * rate);
    for (let j = 0; j < 8192 && first + j < samples.length; j += 1) {
      const t = j / rate;
      const value =
        n % 3 === 0
          ? 0.4 * bank[(n % 50) * 8192 + j]
          : n % 3 === 1
            ? 0.2 * Math.min(1, t / 0.002) * Math.exp(-8 * t) * Math.sin(2 * Math.PI * 110 * (1 + (n % 5)) * t)
            : 0.3 * Math.exp(-30 * t) * random();
      samples[first + j] += value;
    }
  }
  return samples;
}

const instruments = { Piano: 0, Guitar: 1, Violin: 4 };
const result = {};
for (const [name, index] of Object.entries(instruments)) {
  const core = new WebAssembly.Instance(module, {}).exports;
  const samples = input(core);
  core.listen_open(rate);
  core.listen_reset(index, 0, 0);
  let posted = 0;
  const run = (seconds) => {
    const blocks = Math.floor((seconds * rate) / block);
    for (let b = 0, frame = 0; b < blocks; b += 1, frame = (frame + block) % (samples.length - block)) {
      new Float32Array(core.memory.buffer, core.listen_input(), block).set(samples.subarray(frame, frame + block));
      const count = core.listen_consume(block, (b * block) / rate);
      if (count > 0) posted += new Float64Array(core.memory.buffer, core.listen_onsets(), count * 58)[1] > 0 ? count : 0;
    }
  };
  run(10);
  const seconds = 120;
  const began = performance.now();
  run(seconds);
  result[name] = seconds / ((performance.now() - began) / 1000);
  if (posted === 0) throw new Error(`no onsets for ${name}`);
}
console.log(JSON.stringify(result));
