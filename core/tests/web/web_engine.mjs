// Drives core.wasm the way the audio worklet does: configures each song of a packet through the
// module's calls, renders pieces of at most 128 frames, reports step events and moves to the next
// song of a setlist when one ends. Shared by the cross-check test and the speed comparison.
import { readFileSync } from 'node:fs';

const PIECE = 128;

// Splits a packet (the native engine's input) into the song sections the module is fed with.
export function songsOf(packet) {
  const songs = [];
  let at = 0;
  while (at < packet.length) {
    const level = packet[at];
    const grid = packet.slice(at + 1, at + 12);
    const rowCount = packet[at + 12];
    const rows = [];
    for (let r = 0; r < rowCount; r++) rows.push(packet.slice(at + 13 + 5 * r, at + 18 + 5 * r));
    const armAt = at + 13 + 5 * rowCount;
    const arm = packet.slice(armAt, armAt + 5);
    const map = [];
    for (let j = 0; j < arm[3]; j++) map.push(packet.slice(armAt + 5 + 6 * j, armAt + 11 + 6 * j));
    songs.push({ level, grid, rows, arm, map });
    at = armAt + 5 + 6 * arm[3];
  }
  return songs;
}

export class WebEngine {
  constructor(path, rate = 48000) {
    const module = new WebAssembly.Module(readFileSync(path));
    if (WebAssembly.Module.imports(module).length !== 0) throw new Error('core.wasm has imports');
    this.api = new WebAssembly.Instance(module, {}).exports;
    this.rate = rate;
    this.api.synthesise(rate);
  }

  configure(song) {
    const api = this.api;
    api.pattern(...song.grid);
    for (const row of song.rows) api.track(...row);
    for (const row of song.map) api.schedule(...row);
    api.arm(...song.arm);
  }

  // Renders the first song in calls of `piece` frames without collecting anything, for speed
  // measurements.
  renderOnly(packet, frames, piece = PIECE) {
    const api = this.api;
    api.reset(this.rate);
    this.configure(songsOf(packet)[0]);
    for (let pos = 0; pos < frames; pos += piece) api.render(piece);
  }

  // Renders a packet's songs for up to `frames` frames: the samples (times each song's level)
  // and the events as [kind, seconds, bar, step, span seconds, bpm].
  play(packet, frames) {
    const api = this.api;
    const songs = songsOf(packet);
    const out = new Float32Array(frames);
    const events = [];
    let index = 0;
    let level = Math.fround(songs[0].level);
    api.reset(this.rate);
    this.configure(songs[0]);
    let pos = 0;
    while (pos < frames) {
      const rendered = api.render(Math.min(PIECE, frames - pos));
      const pcm = new Float32Array(api.memory.buffer, api.pcm(), rendered);
      for (let i = 0; i < rendered; i++) out[pos + i] = pcm[i] * level;
      if (api.offset() >= 0) {
        events.push([1, (pos + api.offset()) / this.rate, api.bar(), api.beat(),
          api.span() / this.rate, api.bpm() / 10]);
      }
      pos += rendered;
      if (!api.done()) continue;
      if (++index < songs.length) {
        api.advance_song();
        this.configure(songs[index]);
        level = Math.fround(songs[index].level);
        events.push([5, pos / this.rate, index, 0, 0, 0]);
      } else {
        events.push([2, pos / this.rate, 0, 0, 0, 0]);
        return { samples: out.subarray(0, pos), events };
      }
    }
    return { samples: out, events };
  }
}
