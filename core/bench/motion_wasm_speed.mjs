// Times the motion tracker in core.wasm as the interface thread runs it: each 224 × 126 RGBA frame
// written into the module's room and tracked. Usage: node motion_wasm_speed.mjs CORE.wasm; prints
// {case: µs per frame} for the cases of motion_bench (a still picture, a stroke, a pan).
import { readFileSync } from "node:fs";
import { performance } from "node:perf_hooks";

const width = 224;
const height = 126;
const core = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(process.argv[2])), {}).exports;

let seed = 17;
const random = () => {
  seed = (Math.imul(1664525, seed) + 1013904223) >>> 0;
  return seed / 4294967296;
};
const side = 512;
const ground = Uint8Array.from({ length: side * side }, () => 50 + Math.floor(random() * 110));
const skin = Uint8Array.from({ length: side * side }, (_, i) => 150 + Math.floor(random() * 48) - ((i / side) % 9 < 1 ? 40 : 0));

// A finger 24 × 40 at (86, fingerY) over the background seen from (panX, 0).
function picture(fingerY, panX) {
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y += 1) {
    for (let x = 0; x < width; x += 1) {
      const on = x >= 86 && x < 110 && y >= fingerY && y < fingerY + 40;
      const v = on ? skin[(y - fingerY) * side + (x - 86)] : ground[(y + 128) * side + x + panX + 128];
      const p = 4 * (y * width + x);
      rgba[p] = v;
      rgba[p + 1] = v;
      rgba[p + 2] = v;
      rgba[p + 3] = 255;
    }
  }
  return rgba;
}

const cases = { still: [picture(24, 0), picture(24, 0)], stroke: [picture(24, 0), picture(28, 0)], pan: [picture(24, 0), picture(24, 5)] };
const result = {};
let time = 0;
for (const [name, frames] of Object.entries(cases)) {
  let odd = false;
  const step = () => {
    time += 1000 / 30;
    odd = !odd;
    const at = core.motion_input(width, height);
    new Uint8Array(core.memory.buffer, at, width * height * 4).set(odd ? frames[1] : frames[0]);
    return core.motion_frame(width, height, time);
  };
  for (let k = 0; k < 50; k += 1) step();
  let runs = 0;
  const began = performance.now();
  while (performance.now() - began < 1000) {
    step();
    runs += 1;
  }
  result[name] = ((performance.now() - began) * 1000) / runs;
}
console.log(JSON.stringify(result));
