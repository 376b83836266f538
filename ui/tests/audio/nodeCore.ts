import { readFileSync } from "node:fs";
import { coreWasmPath } from "../../coreWasm";
import { instantiateCore, synthesiseBank, type CoreExports } from "../../src/audio/engineExports";
import { ClockProcessor } from "../../src/audio/processor/clockProcessor";
import type { ClockMessage, SongConfig } from "../../src/audio/messages";

const module = new WebAssembly.Module(readFileSync(coreWasmPath()));

export function newCore(): CoreExports {
  return instantiateCore(module);
}

/** Splits an engine packet into the song configurations the processor is given. */
export function songsOf(packet: readonly number[]): SongConfig[] {
  const songs: SongConfig[] = [];
  let at = 0;
  while (at < packet.length) {
    const rowCount = packet[at + 12] as number;
    const rows: number[][] = [];
    for (let r = 0; r < rowCount; r += 1) rows.push(packet.slice(at + 13 + 5 * r, at + 18 + 5 * r));
    const armAt = at + 13 + 5 * rowCount;
    const arm = packet.slice(armAt, armAt + 5);
    const map: number[][] = [];
    for (let j = 0; j < (arm[3] as number); j += 1) map.push(packet.slice(armAt + 5 + 6 * j, armAt + 11 + 6 * j));
    songs.push({ level: packet[at] as number, grid: packet.slice(at + 1, at + 12), rows, arm, map });
    at = armAt + 5 + 6 * (arm[3] as number);
  }
  return songs;
}

export interface Played {
  readonly click: Float32Array;
  readonly music: readonly Float32Array[];
  readonly messages: number[][];
}

/** Runs the processor's logic for `frames` frames in quanta of `quantum`, as the audio thread would. */
export function playClock(
  start: ClockMessage,
  frames: number,
  options: { quantum?: number; rate?: number; between?: (clock: ClockProcessor, frame: number) => void } = {},
): Played {
  const quantum = options.quantum ?? 128;
  const rate = options.rate ?? 48000;
  const samples = synthesiseBank(newCore(), rate);
  const messages: number[][] = [];
  const clock = new ClockProcessor(newCore(), rate, samples, (message) => messages.push(Array.from(message)));
  clock.handle(start);
  const click = new Float32Array(frames);
  const music = [new Float32Array(frames), new Float32Array(frames)];
  const blockClick = new Float32Array(quantum);
  const blockMusic = [new Float32Array(quantum), new Float32Array(quantum)];
  for (let frame = 0; frame < frames; frame += quantum) {
    options.between?.(clock, frame);
    clock.process(frame, blockClick, blockMusic, undefined);
    click.set(blockClick.subarray(0, Math.min(quantum, frames - frame)), frame);
    blockMusic.forEach((channel, c) => music[c]?.set(channel.subarray(0, Math.min(quantum, frames - frame)), frame));
  }
  return { click, music, messages };
}
