// The web module and the native engine are one engine: the same patterns give the same samples
// (to float rounding: the two builds use different maths libraries) and the same step events.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { WebEngine } from './web_engine.mjs';

const wasm = process.env.VELTANO_CORE_WASM;
const renderTool = process.env.VELTANO_RENDER;
assert.ok(wasm && renderTool, 'VELTANO_CORE_WASM and VELTANO_RENDER must be set');

const word = (steps, from) => steps.slice(from, from + 16).reduce((sum, s, k) => sum + s * 4 ** k, 0);

function song({ level = 0.8, bpm = 120, steps = 4, unit = 1, div = 1, swing = 50, count = 0,
  poly = [0, 1], gap = 0, random = 0, seed = 12345, rows = [[0, 0.9, [2, 1, 1, 1]]], ramp = 0,
  every = 4, limit = 160, end = 0, map = [] } = {}) {
  const values = [level, bpm * 10, steps, unit, div, swing, count, poly[0], poly[1], gap, random,
    seed, rows.length];
  rows.forEach(([sound, gain, levels], r) => values.push(r, sound, gain, word(levels, 0), word(levels, 16)));
  values.push(ramp * 10, every, limit * 10, map.length, end);
  map.forEach((row, j) => values.push(j, ...row));
  return values;
}

const cases = {
  'count-in and accents': song({ count: 2, rows: [[3, 0.9, [2, 1, 2, 1]], [31, 0.6, [0, 1, 0, 1]]] }),
  'swing and subdivision': song({ div: 2, swing: 66, rows: [[12, 1, [2, 1, 1, 1]]] }),
  'triplets': song({ div: 3, bpm: 97.3, rows: [[40, 1, [2, 0, 1, 1]]] }),
  'polyrhythm 5:4 in 7/8': song({ steps: 7, unit: 0.5, poly: [5, 4], rows: [[0, 1, [2, 1, 2, 1, 2, 1, 1]]] }),
  'silent bars and random rests': song({ gap: 3, random: 35, seed: 99 }),
  'speed trainer': song({ bpm: 180, ramp: 7, every: 1, limit: 230, div: 4 }),
  'map with tempo points': song({
    map: [[0, 1200, 4, 4, 0b1010], [1, 1330, 0, 1, 500000000], [1, 800, 0, 3, 250000000],
      [2, 1500, 7, 8, 0b100100], [3, 950, 3, 4, 0], [3, 1900, 0, 2, 0]],
  }),
  'dense 400 bpm sixty-fourths': song({ bpm: 400, unit: 0.0625, div: 8, poly: [16, 1], steps: 32,
    rows: Array.from({ length: 16 }, (_, r) => [r * 3, 1, Array(32).fill(2)]) }),
  'two-song setlist with end bars': [
    ...song({ end: 2, count: 1 }),
    ...song({ level: 0.5, bpm: 77, end: 3, div: 2, rows: [[20, 1, [2, 1, 1]]], steps: 3 }),
  ],
};

test('web module renders every sample and step like the native engine', () => {
  const engine = new WebEngine(wasm);
  const dir = mkdtempSync(join(tmpdir(), 'veltano-cross-check-'));
  try {
    for (const [name, packet] of Object.entries(cases)) {
      const seconds = 9;
      writeFileSync(join(dir, 'packet.json'), JSON.stringify(packet));
      execFileSync(renderTool, ['--packet', join(dir, 'packet.json'), '--seconds', String(seconds),
        '--out', join(dir, 'out.wav'), '--events', join(dir, 'events.json'),
        '--samples', join(dir, 'samples.f32')]);
      const native = new Float32Array(readFileSync(join(dir, 'samples.f32')).buffer.slice(0));
      const nativeEvents = JSON.parse(readFileSync(join(dir, 'events.json'), 'utf8')).events;
      const web = engine.play(packet, seconds * 48000);

      assert.equal(web.samples.length, native.length, `${name}: length`);
      let worst = 0;
      let sounding = 0;
      for (let f = 0; f < native.length; f++) {
        worst = Math.max(worst, Math.abs(native[f] - web.samples[f]));
        if (native[f] !== 0) sounding++;
      }
      assert.ok(sounding > 1000, `${name}: the case should make sound`);
      assert.ok(worst <= 1e-6, `${name}: samples differ by ${worst}`);
      assert.deepEqual(web.events, nativeEvents, `${name}: events`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
