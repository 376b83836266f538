// Runs in a plain Node process, away from the test runner's module loader, which slows the hot
// loop: times the bundled clock logic (argv[2]) over core.wasm (argv[3]) for each packet file in
// argv[4...], and prints { file: [clock ×rt in 128-frame quanta, module ×rt in 2048-frame calls] }.
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";

const [bundle, wasm, ...files] = process.argv.slice(2);
const { ClockProcessor, instantiateCore, synthesiseBank } = await import(bundle);
const module = new WebAssembly.Module(readFileSync(wasm));
const rate = 48000;
const seconds = 60;
const bank = synthesiseBank(instantiateCore(module), rate);

// The first song of a packet as the processor is given it.
function firstSong(packet) {
  const rowCount = packet[12];
  const rows = Array.from({ length: rowCount }, (_, r) => packet.slice(13 + 5 * r, 18 + 5 * r));
  const armAt = 13 + 5 * rowCount;
  const arm = packet.slice(armAt, armAt + 5);
  const map = Array.from({ length: arm[3] }, (_, j) => packet.slice(armAt + 5 + 6 * j, armAt + 11 + 6 * j));
  return { grid: packet.slice(1, 12), rows, arm, map };
}

function realTime(setup, step, frames) {
  const run = (total) => {
    const state = setup();
    for (let frame = 0; frame < total; frame += frames) step(state, frame);
  };
  run(rate * 2);
  const began = performance.now();
  run(rate * seconds);
  return seconds / ((performance.now() - began) / 1000);
}

const result = {};
for (const file of files) {
  const song = firstSong(JSON.parse(readFileSync(file, "utf8")));
  const start = () => {
    const core = instantiateCore(module);
    const clock = new ClockProcessor(core, rate, bank, () => undefined);
    clock.handle({ ...song, run: 1, start: 0 });
    return { core, clock, block: new Float32Array(128) };
  };
  result[file] = [
    realTime(start, (s, frame) => s.clock.process(frame, s.block, undefined, undefined), 128),
    realTime(start, (s) => s.core.render(2048), 2048),
  ];
}
console.log(JSON.stringify(result));
