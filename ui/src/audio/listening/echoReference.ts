// The metronome's own clicks as the microphone hears them again: every scheduled click is
// remembered with its sound, and an onset whose fingerprint matches a recent click closely enough
// is its echo. The echo delays that agree give the measured round trip.
import { median } from "../../model/tapTempo";
import { barAt, type Pattern } from "../../model/pattern";
import { onsetField } from "../engineEvents";
import { ownClickSlot } from "../engineExports";
import { subdivisionAt, type BeatTiming } from "../../model/beatTiming";

export interface Click {
  readonly at: number;
  readonly id: number;
  used: boolean;
}

export interface Echo {
  /** The new measured delay, 0 when this echo did not give one. */
  readonly measured: number;
  readonly delay: number;
  readonly certainty: number;
}

const keptClicks = 256;
const keptDelays = 7;
const neededDelays = 5;
const stableSpread = 0.012;
const countInSound = 0;
const crossSound = 28;
const earliest = -0.008;
const latest = 0.32;
const latestCalibrating = 0.45;
const confident = 0.94;
const delayWeight = 0.65;

/** The accented variant of a built-in sound: two pitch steps up in its family, wrapping. */
export function accentSound(id: number): number {
  if (id >= ownClickSlot) return ownClickSlot;
  return 5 * Math.floor(id / 5) + ((id + 2) % 5);
}

function threshold(offBy: number, calibrating: boolean): number {
  if (calibrating) return 0.76;
  if (offBy < 0.04) return 0.79;
  if (offBy < 0.1) return 0.87;
  return confident;
}

function polyParts(poly: string): readonly [number, number] | null {
  const match = /^(\d+):(\d+)$/.exec(poly);
  if (!match) return null;
  const a = Number(match[1]);
  const b = Number(match[2]);
  return a > 0 && b > 0 ? [a, b] : null;
}

export class EchoReference {
  /** The last 256 scheduled clicks. */
  readonly events: Click[] = [];
  /** The last 7 accepted echo delays. */
  readonly delays: number[] = [];
  /** Beat events seen since the last reset. */
  private serial = 0;

  reset(): void {
    this.events.length = 0;
    this.delays.length = 0;
    this.serial = 0;
  }

  remember(at: number, id: number): void {
    this.events.push({ at, id, used: false });
    if (this.events.length > keptClicks) this.events.shift();
  }

  /** The clicks one beat event sounds: its tracks' steps, subdivisions and cross-rhythm clicks. */
  beat(pattern: Pattern, bar: number, beat: number, at: number, span: number, timing: BeatTiming | null): void {
    const before = this.serial;
    this.serial += 1;
    if (pattern.mute || pattern.volume === 0) return;
    if (bar < 0) {
      this.remember(at, countInSound);
      return;
    }
    if (pattern.gap > 0 && (bar + 1) % pattern.gap === 0) return;
    const within = (f: number) => at + (timing ? timing.elapsed(f) : span * f);
    pattern.tracks.forEach((track, index) => {
      const level = index === 0 ? barAt(pattern, bar, beat).steps[beat] : track.steps[beat];
      if (!level || track.gain === 0) return;
      this.remember(at, level === 2 ? accentSound(track.sound) : track.sound);
      if (index !== 0) return;
      const div = pattern.div;
      for (let j = 1; j < div; j += 1) {
        this.remember(within(subdivisionAt(j, div, pattern.swing)), track.sound);
      }
    });
    const poly = polyParts(pattern.poly);
    if (!poly) return;
    const [a, b] = poly;
    const g = before % b;
    for (let s = Math.ceil(((g - 1e-8) * a) / b); (s * b) / a < g + 1 - 1e-8; s += 1) {
      this.remember(within((s * b) / a - g), crossSound);
    }
  }

  /** The recorded delays within 12 ms of their median. */
  get stable(): number[] {
    const middle = median(this.delays);
    return this.delays.filter((delay) => Math.abs(delay - middle) <= stableSpread);
  }

  /** The click whose echo this onset is, if any; a confident new echo refines the measurement. */
  inspect(message: ArrayLike<number>, t: number, expected: number, calibrating: boolean): Echo | null {
    let winner: Click | null = null;
    let best = -Infinity;
    let similarity = 0;
    for (const click of this.events) {
      const d = t - click.at;
      if (d < earliest || d > (calibrating ? latestCalibrating : latest)) continue;
      const offBy = Math.abs(d - expected);
      const w = message[onsetField.similarity + click.id];
      if (w === undefined || !Number.isFinite(w) || w < threshold(offBy, calibrating)) continue;
      const score = w - delayWeight * offBy;
      if (score > best) {
        best = score;
        winner = click;
        similarity = w;
      }
    }
    if (!winner) return null;
    const delay = t - winner.at;
    let measured = 0;
    if (!winner.used && delay >= 0 && (calibrating || similarity >= confident)) {
      winner.used = true;
      this.delays.push(delay);
      if (this.delays.length > keptDelays) this.delays.shift();
      if (this.delays.length >= neededDelays) {
        const stable = this.stable;
        if (stable.length >= neededDelays) measured = median(stable);
      }
    }
    return { measured, delay, certainty: similarity };
  }
}
