// Accuracy and speed of the backing track's analysis and stretch, printed for the record; not part
// of the test command.
//
// Makes backing tracks of known tempo (drum loops, strummed chords, syncopated patterns, 60–200 BPM,
// and a set without pulse), runs `veltano-track analyse` and, when installed, Debian's `aubio tempo`
// on the same files, and prints per set the share within 4 % of the true tempo, the share within
// 4 % once octave errors (×2, ×½) are forgiven, and the share with no tempo. Then the pitch of a
// tone stretched to 0.8 and 1.25 of its length, read by the tuner's pitch detector
// (`veltano-listen --pitch`). Last, a 3-minute stereo track analysed and stretched natively (the
// tool, file reading and writing included) and in core.wasm under Node (the work alone).
//
// Usage: node core/bench/track_accuracy.mjs [--build build/release] [--keep FOLDER]
// aubio comes with `apt-get install aubio-tools`, wanted for this benchmark only.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { performance } from "node:perf_hooks";

const root = resolve(new URL("../..", import.meta.url).pathname);
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args[at + 1] : fallback;
};
const build = resolve(root, option("--build", "build/release"));
const keep = option("--keep", null);
const trackTool = join(build, "bin", "veltano-track");
const listenTool = join(build, "bin", "veltano-listen");
const coreWasm = join(build, "wasm", "core.wasm");
const folder = keep ? resolve(keep) : mkdtempSync(join(tmpdir(), "veltano-track-bench-"));
const haveAubio = spawnSync("sh", ["-c", "command -v aubio"]).status === 0;

// A small deterministic generator, so every run makes the same tracks.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function wav(channels, rate, float) {
  const frames = channels[0].length;
  const bytes = float ? 4 : 2;
  const data = Buffer.alloc(frames * channels.length * bytes);
  for (let i = 0; i < frames; i += 1) {
    channels.forEach((channel, c) => {
      const at = (i * channels.length + c) * bytes;
      if (float) data.writeFloatLE(channel[i], at);
      else data.writeInt16LE(Math.max(-32768, Math.min(32767, Math.round(channel[i] * 32767))), at);
    });
  }
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(float ? 3 : 1, 20);
  header.writeUInt16LE(channels.length, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * bytes * channels.length, 28);
  header.writeUInt16LE(bytes * channels.length, 32);
  header.writeUInt16LE(8 * bytes, 34);
  header.write("data", 36);
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

const rate = 44100;
const seconds = 30;

function canvas(length = seconds) {
  const x = new Float32Array(Math.round(rate * length));
  const add = (at, duration, value) => {
    const first = Math.round(at * rate);
    const last = Math.min(x.length, first + Math.round(duration * rate));
    for (let i = Math.max(0, first); i < last; i += 1) x[i] += value((i - first) / rate);
  };
  return { x, add };
}

const kick = (u) => 0.7 * Math.exp(-14 * u) * Math.sin(2 * Math.PI * (50 + 90 * Math.exp(-40 * u)) * u);
const noiseHit = (next, level, decay) => (u) => level * Math.exp(-decay * u) * (2 * next() - 1);
const pluck = (hz, level) => (u) =>
  level * Math.exp(-3 * u) * [1, 0.5, 0.33, 0.25].reduce((s, w, h) => s + w * Math.sin(2 * Math.PI * hz * (h + 1) * u), 0);
const chords = [
  [196, 247, 294, 392],
  [220, 262, 330, 440],
  [175, 220, 262, 349],
  [196, 247, 294, 370],
];

function drumLoop(bpm, seed) {
  const next = random(seed);
  const { x, add } = canvas();
  const beat = 60 / bpm;
  for (let k = 0, t = 0.2 + next() * 0.5; t < seconds - 0.5; k += 1, t += beat) {
    if (k % 2 === 0) add(t, 0.4, kick);
    else add(t, 0.2, noiseHit(next, 0.35, 22));
    add(t, 0.04, noiseHit(next, 0.08, 90));
    add(t + beat / 2, 0.04, noiseHit(next, 0.06, 90));
  }
  return x;
}

function strummed(bpm, seed) {
  const next = random(seed);
  const { x, add } = canvas();
  const beat = 60 / bpm;
  for (let k = 0, t = 0.3 + next() * 0.5; t < seconds - 0.5; k += 1, t += beat) {
    const chord = chords[Math.floor(k / 4) % chords.length];
    // A down-strum on the beat, a lighter up-strum halfway, strings 12 ms apart.
    chord.forEach((hz, s) => add(t + 0.012 * s, beat * 1.5, pluck(hz, 0.12)));
    [...chord].reverse().forEach((hz, s) => add(t + beat / 2 + 0.008 * s, beat, pluck(hz, 0.05)));
  }
  return x;
}

function syncopated(bpm, seed) {
  const next = random(seed);
  const { x, add } = canvas();
  const beat = 60 / bpm;
  for (let bar = 0, t = 0.25 + next() * 0.5; t < seconds - 2 * beat * 4; bar += 1, t += 4 * beat) {
    // Kick on 1 and the "and" of 2 and of 3, snare on 2 and 4 (the last one pushed an eighth
    // early every other bar), a bass note anticipating the next bar.
    for (const at of [0, 1.5, 2.5]) add(t + at * beat, 0.35, kick);
    add(t + beat, 0.2, noiseHit(next, 0.3, 25));
    add(t + (bar % 2 ? 2.5 : 3) * beat, 0.2, noiseHit(next, 0.3, 25));
    add(t + 3.5 * beat, beat, pluck(chords[bar % 4][0] / 2, 0.25));
    for (let e = 0; e < 8; e += 1) if (e % 3 !== 1) add(t + (e / 2) * beat, 0.03, noiseHit(next, 0.05, 100));
  }
  return x;
}

function pulseFree(kind, seed) {
  const next = random(seed);
  const { x, add } = canvas();
  if (kind % 2 === 0) {
    // Pads fading in and out at random, unrelated times.
    for (let t = 0; t < seconds; t += 1.5 + 4 * next()) {
      const hz = chords[Math.floor(next() * 4)][Math.floor(next() * 4)];
      const length = 3 + 5 * next();
      add(t, length, (u) => 0.15 * Math.sin((Math.PI * u) / length) * Math.sin(2 * Math.PI * hz * u));
    }
  } else {
    // Drops at random times (a Poisson process), over a slow noise wash.
    let t = 0;
    while (t < seconds) {
      t += -Math.log(1 - next()) * 0.45;
      add(t, 0.3, pluck(300 + 900 * next(), 0.15));
    }
    for (let i = 0; i < x.length; i += 1) x[i] += 0.02 * Math.sin((2 * Math.PI * i) / (rate * 7)) * (2 * next() - 1);
  }
  return x;
}

const tempos = Array.from({ length: 15 }, (_, k) => 60 + 10 * k + 0.3);
const sets = [
  { name: "drum loops", make: drumLoop },
  { name: "strummed chords", make: strummed },
  { name: "syncopated", make: syncopated },
];

function veltanoTempo(file) {
  execFileSync(trackTool, ["analyse", "--in", file, "--out", `${file}.json`]);
  return JSON.parse(readFileSync(`${file}.json`, "utf8")).bpm;
}

function aubioTempo(file) {
  const text = execFileSync("aubio", ["tempo", "-i", file], { encoding: "utf8" });
  const match = /([0-9.]+)\s*bpm/.exec(text);
  return match ? Number(match[1]) : null;
}

const within = (found, truth) => found !== null && Math.abs(found / truth - 1) <= 0.04;
const withinOctave = (found, truth) => [1, 2, 0.5].some((f) => within(found, truth * f));
const percent = (n, of) => `${((100 * n) / of).toFixed(0)} %`.padStart(5);

function score(name, results) {
  const n = results.length;
  const row = (label, pick) => {
    const found = results.map(pick);
    const exact = found.filter((f, i) => within(f, results[i].truth)).length;
    const octave = found.filter((f, i) => withinOctave(f, results[i].truth)).length;
    const none = found.filter((f) => f === null).length;
    return `  ${label.padEnd(14)} within 4 %: ${percent(exact, n)}   with octave errors: ${percent(octave, n)}   no tempo: ${percent(none, n)}`;
  };
  console.log(`${name} (${n} tracks, ${tempos[0]}–${tempos.at(-1)} BPM)`);
  console.log(row("veltano-track", (r) => r.veltano));
  if (haveAubio) console.log(row("aubio tempo", (r) => r.aubio));
}

try {
  console.log(`tracks: ${seconds} s, ${rate} Hz, 16-bit mono, in ${folder}`);
  if (!haveAubio) console.log("aubio not installed (apt-get install aubio-tools): its column is left out");
  const everyTrack = [];
  for (const [s, set] of sets.entries()) {
    const results = [];
    for (const [k, truth] of tempos.entries()) {
      const file = join(folder, `${set.name.replace(/ /g, "-")}-${k}.wav`);
      writeFileSync(file, wav([set.make(truth, 100 * s + k)], rate, false));
      results.push({ truth, veltano: veltanoTempo(file), aubio: haveAubio ? aubioTempo(file) : null });
      if (!keep) rmSync(file);
    }
    score(set.name, results);
    everyTrack.push(...results);
  }
  score("all pulsed sets", everyTrack);
  const free = [];
  for (let k = 0; k < 10; k += 1) {
    const file = join(folder, `pulse-free-${k}.wav`);
    writeFileSync(file, wav([pulseFree(k, 900 + k)], rate, false));
    free.push({ veltano: veltanoTempo(file), aubio: haveAubio ? aubioTempo(file) : null });
    if (!keep) rmSync(file);
  }
  const none = (pick) => free.filter((r) => pick(r) === null).length;
  console.log(`pulse-free (${free.length} tracks): no tempo reported by veltano-track ${percent(none((r) => r.veltano), free.length)}` +
    (haveAubio ? `, by aubio tempo ${percent(none((r) => r.aubio), free.length)} (it always names one)` : ""));
  console.log(`  veltano-track: ${free.map((r) => r.veltano ?? "null").join(", ")}`);
  if (haveAubio) console.log(`  aubio tempo:   ${free.map((r) => r.aubio).join(", ")}`);

  // Pitch kept by the stretch, as the tuner hears it.
  const toneRate = 48000;
  console.log("stretch pitch (tuner's detector, median of its frames):");
  for (const hz of [110, 220, 440]) {
    const tone = new Float32Array(toneRate * 4);
    for (let i = 0; i < tone.length; i += 1) {
      const u = i / toneRate;
      tone[i] = 0.3 * [1, 0.5, 0.3, 0.2].reduce((s, w, h) => s + w * Math.sin(2 * Math.PI * hz * (h + 1) * u), 0);
    }
    const file = join(folder, `tone-${hz}.wav`);
    writeFileSync(file, wav([tone], toneRate, true));
    const line = [`  ${hz} Hz:`];
    for (const ratio of [1, 0.8, 1.25]) {
      let input = file;
      if (ratio !== 1) {
        input = `${file}.${ratio}.wav`;
        execFileSync(trackTool, ["stretch", "--in", file, "--frames", String(Math.round(tone.length * ratio)), "--out", input]);
      }
      execFileSync(listenTool, ["--in", input, "--instrument", "Piano", "--out", `${input}.json`, "--pitch"]);
      const found = JSON.parse(readFileSync(`${input}.json`, "utf8")).frames.map(([, f]) => f).filter((f) => f > 0).sort((a, b) => a - b);
      const median = found[Math.floor(found.length / 2)];
      line.push(`×${ratio} ${median.toFixed(2)} Hz (${(1200 * Math.log2(median / hz)).toFixed(2)} cents, ${found.length} frames)`);
    }
    console.log(line.join("   "));
  }

  // A 3-minute stereo track, natively and in core.wasm.
  const long = 180;
  const left = new Float32Array(rate * long);
  for (let piece = 0; piece < long / seconds; piece += 1) left.set(drumLoop(123.4, 7), piece * rate * seconds);
  const right = left.map((v, i) => 0.7 * v + 0.05 * Math.sin(i * 0.013));
  const longFile = join(folder, "three-minutes.wav");
  writeFileSync(longFile, wav([left, right], rate, true));
  const frames = Math.round(left.length * 1.1);
  const timed = (work) => {
    const began = performance.now();
    const result = work();
    return [performance.now() - began, result];
  };
  const [nativeAnalyse] = timed(() => execFileSync(trackTool, ["analyse", "--in", longFile, "--out", `${longFile}.json`]));
  const [nativeStretch] = timed(() => execFileSync(trackTool, ["stretch", "--in", longFile, "--frames", String(frames), "--out", `${longFile}.out.wav`]));
  const core = new WebAssembly.Instance(new WebAssembly.Module(readFileSync(coreWasm)), {}).exports;
  const load = (channels, stretchTo) => {
    const at = core.track_room(channels.length, left.length, stretchTo, rate) >>> 0;
    channels.forEach((channel, c) => new Float32Array(core.memory.buffer, at + 4 * c * left.length, left.length).set(channel));
  };
  load([left], 0);
  const [wasmAnalyse, status] = timed(() => core.track_analyse(rate));
  const bpm = new Float64Array(core.memory.buffer, core.track_result() >>> 0, 3)[0];
  load([left, right], frames);
  const [wasmStretch, stretched] = timed(() => core.track_stretch(rate));
  const nativeBpm = JSON.parse(readFileSync(`${longFile}.json`, "utf8")).bpm;
  console.log(`3-minute stereo track at ${rate} Hz, 123.4 BPM (analysis of channel 0 over its first 120 s):`);
  console.log(`  native (veltano-track, with reading ${(readFileSync(longFile).length / 1e6).toFixed(1)} MB and writing):` +
    ` analyse ${nativeAnalyse.toFixed(0)} ms (${nativeBpm} BPM), stretch ×1.1 ${nativeStretch.toFixed(0)} ms`);
  console.log(`  core.wasm under Node ${process.version} (the work alone): analyse ${wasmAnalyse.toFixed(0)} ms` +
    ` (status ${status}, ${bpm} BPM), stretch ×1.1 ${wasmStretch.toFixed(0)} ms (status ${stretched})`);
} finally {
  if (!keep) rmSync(folder, { recursive: true, force: true });
}
