// Prints the web module's render speed next to the native engine's for the same songs, as
// multiples of real time and as web/native ratios. The module is called as the audio worklet
// calls it, 128 frames at a time (each call crosses from JavaScript), and with 2048-frame calls,
// which shows the engine's own speed; the native stream renders 512-frame callbacks.
// Usage: node core/bench/web_engine_bench.mjs [build directory, default build/release]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';

import { WebEngine } from '../tests/web/web_engine.mjs';

const build = process.argv[2] ?? 'build/release';
const songs = { default_pattern: 'default-pattern', heavy_song: 'heavy-song', densest_song: 'densest-song' };

const nativeReport = JSON.parse(execFileSync(join(build, 'bin/core_bench'),
  ['--benchmark_format=json', '--benchmark_min_time=1'], { maxBuffer: 1 << 24 }).toString());
const native = Object.fromEntries(nativeReport.benchmarks.map((b) => [b.name.split('/')[1], b.x_realtime]));

const engine = new WebEngine(join(build, 'wasm/core.wasm'));
console.log('song              native ×rt   web ×rt (128)   ratio   web ×rt (2048)   ratio');
for (const [key, file] of Object.entries(songs)) {
  const packet = JSON.parse(readFileSync(new URL(`../songs/${file}.json`, import.meta.url), 'utf8'));
  const speed = (piece) => {
    const seconds = 60;
    engine.renderOnly(packet, 48000 * 2, piece);  // warm up
    const start = performance.now();
    engine.renderOnly(packet, 48000 * seconds, piece);
    return seconds / ((performance.now() - start) / 1000);
  };
  const [small, large] = [speed(128), speed(2048)];
  const column = (value, width, digits = 0) => value.toFixed(digits).padStart(width);
  console.log(key.padEnd(18) + column(native[key], 10) + column(small, 16) +
    column(small / native[key], 8, 2) + column(large, 17) + column(large / native[key], 8, 2));
}
