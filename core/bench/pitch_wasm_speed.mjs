// Times the tuner's pitch estimate in core.wasm as the interface thread runs it: each frame copied
// into the module and read. Usage: node pitch_wasm_speed.mjs CORE.wasm; prints {case: µs per frame}
// for the same frames as pitch_bench.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";

const rate = 48000;
const length = 4096;
const core = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(process.argv[2])), {}).exports;

// Harmonics 1..6 at 1/h, or uniform noise, as in pitch_bench.
function frame(hz, gain) {
  const samples = new Float32Array(length);
  let seed = 11;
  for (let i = 0; i < length; i += 1) {
    if (hz > 0) {
      let value = 0;
      for (let h = 1; h <= 6; h += 1) value += Math.sin((2 * Math.PI * hz * h * i) / rate) / h;
      samples[i] = gain * 0.4 * value;
    } else {
      seed = (Math.imul(1664525, seed) + 1013904223) >>> 0;
      samples[i] = gain * 0.4 * (seed / 2147483648 - 1);
    }
  }
  return samples;
}

const cases = { e1_41hz: [41.2, 1], e2_82hz: [82.4, 1], a4_440hz: [440, 1], noise: [0, 1], quiet: [440, 0.001] };
const result = {};
for (const [name, [hz, gain]] of Object.entries(cases)) {
  const samples = frame(hz, gain);
  const read = () => {
    new Float32Array(core.memory.buffer, core.pitch_input(), length).set(samples);
    return core.pitch_detect(length, rate);
  };
  for (let k = 0; k < 20; k += 1) read();
  let runs = 0;
  const began = performance.now();
  while (performance.now() - began < 1000) {
    read();
    runs += 1;
  }
  result[name] = ((performance.now() - began) * 1000) / runs;
}
console.log(JSON.stringify(result));
