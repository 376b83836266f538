// A pattern handed to other software: its click track rendered offline by the web engine as a WAV
// file, and its click events written straight from the pattern as a Standard MIDI File.
import { bankSlots, builtInSlots, instantiateCore, loadSong, outputFrames, ownClickSlot, slotSamples } from "../audio/engineExports";
import { loadEngine } from "../audio/engineLoader";
import { packSong } from "../model/packet";
import { barAt, builtInSounds, rowChanges, type Pattern } from "../model/pattern";
import { midiFile, tempoEvent, timeSignatureEvent, type MidiEvent } from "./midiFile";
import { wavFile, wavRate } from "./wavFile";

export const defaultExportBars = 8;
export const maxExportBars = 128;

const blockFrames = 2048;
const maxSamples = wavRate * 300;

export interface WavSources {
  /** The engine module; by default the page's "/core.wasm". */
  readonly module?: WebAssembly.Module;
  /** The user's own click (up to 8192 samples at 48 kHz) for a pattern with a sample key. */
  readonly ownClick?: Float32Array | null;
}

/**
 * `bars` bars of the pattern's click, without count-in, as a mono 16-bit 48 kHz WAV file, at the
 * pattern's volume even when it is muted. `bank` is slots 0–49 at 48000 Hz when a running web host
 * has them, else the bank is synthesised. Fails with "audio clock stopped" or, past 300 seconds,
 * with "5 min".
 */
export async function exportWav(pattern: Pattern, bars: number, bank: Float32Array | null = null, sources: WavSources = {}): Promise<Uint8Array<ArrayBuffer>> {
  const core = instantiateCore(sources.module ?? (await loadEngine()).module);
  core.reset(wavRate);
  const slots = new Float32Array(core.memory.buffer, core.bank(), bankSlots * slotSamples);
  if (bank) slots.set(bank.subarray(0, builtInSlots * slotSamples));
  else core.synthesise(wavRate);
  const clip = pattern.sampleKey ? sources.ownClick : null;
  if (clip) slots.set(clip.subarray(0, slotSamples), ownClickSlot * slotSamples);
  loadSong(core, packSong({ ...pattern, count: 0, end: bars }));

  const pcm = new Float32Array(core.memory.buffer, core.pcm(), outputFrames);
  // Single precision, gain before scale: the native player and its render tool do the same, so
  // both give the same file.
  const gain = Math.fround(pattern.volume);
  let samples = new Int16Array(wavRate * 4);
  let count = 0;
  while (core.done() === 0) {
    const rendered = core.render(blockFrames);
    if (rendered === 0 && core.done() === 0) throw new Error("audio clock stopped");
    if (count + rendered > maxSamples) throw new Error("5 min");
    if (count + rendered > samples.length) {
      const grown = new Int16Array(Math.min(maxSamples, samples.length * 2));
      grown.set(samples);
      samples = grown;
    }
    for (let i = 0; i < rendered; i += 1) {
      const scaled = Math.fround(32767 * Math.fround((pcm[i] as number) * gain));
      // Stacked tracks can pass full scale; they clip instead of wrapping around.
      samples[count + i] = Math.trunc(Math.min(32767, Math.max(-32768, scaled)));
    }
    count += rendered;
  }
  return wavFile(samples, count);
}

const ticksPerQuarter = 480;
const ticksPerWhole = 4 * ticksPerQuarter;
const noteTicks = 6;
const strongVelocity = 125;
const weakVelocity = 88;
const subdivisionVelocity = 44;
const noteOn = 0x99;
const noteOff = 0x89;
// General MIDI percussion keys by sound family (Wood … Pulse); the own click sounds as Wood.
const familyNotes = [76, 75, 77, 70, 53, 42, 38, 36, 56, 37];
const ownClickNote = 76;

const noteOf = (sound: number): number => (sound >= builtInSounds ? ownClickNote : (familyNotes[Math.floor(sound / 5)] ?? ownClickNote));

/**
 * `bars` bars of the pattern as a Standard MIDI File (format 0, 480 ticks per quarter): tempo and
 * time signature every bar, the speed trainer and the map's tempi, and every click as a note on
 * channel 10 keyed by its sound family.
 */
export function exportMidi(pattern: Pattern, bars: number): Uint8Array<ArrayBuffer> {
  const events: MidiEvent[] = [];
  // Map tempi are in quarter notes.
  const unit = pattern.map.length > 0 ? 1 : pattern.unit;
  const tempo = (tick: number, tenths: number) => events.push(tempoEvent(tick, Math.round(600_000_000 / (tenths * unit))));
  const hit = (tick: number, note: number, velocity: number) => {
    events.push({ tick, bytes: [noteOn, note, velocity] }, { tick: tick + noteTicks, bytes: [noteOff, note, 0] });
  };
  let tick = 0;
  for (let bar = 0; bar < bars; bar += 1) {
    const { bpm, n: beats, den, steps: main } = barAt(pattern, bar);
    const step = ticksPerWhole / den;
    tempo(tick, Math.round(bpm * 10));
    events.push(timeSignatureEvent(tick, beats, den));
    // The changes inside a row's first bar; later bars start from the last of them.
    const row = pattern.map.find(([start]) => start === bar);
    for (const [position, changeBpm] of row ? rowChanges(row) : []) tempo(tick + step * position, Math.round(changeBpm * 10));
    for (let s = 0; s < beats; s += 1) {
      const at = tick + step * s;
      pattern.tracks.forEach((track, index) => {
        const level = (index === 0 ? main[s] : track.steps[s]) ?? 0;
        if (level === 0) return;
        const note = noteOf(track.sound);
        const velocity = (v: number) => Math.max(1, Math.round(v * track.gain));
        const accent = velocity(level === 2 ? strongVelocity : weakVelocity);
        if (index > 0) return hit(at, note, accent);
        const div = pattern.div;
        for (let j = 0; j < div; j += 1) {
          const swing = div % 2 === 0 && j % 2 === 1 ? pattern.swing / 50 - 1 : 0;
          hit(at + (step * (j + swing)) / div, note, j === 0 ? accent : velocity(subdivisionVelocity));
        }
      });
    }
    tick += step * beats;
  }
  return midiFile(ticksPerQuarter, events, tick);
}
