// The onset picker of core.wasm as the processor uses it: input blocks go through the module's
// fixed input buffer, onset messages come back through one reused 58-value array, and the user's
// own click is learned from bank slot 50. Nothing here allocates per block.
import { onsetValues } from "../engineEvents";
import { referenceValues, type CoreExports } from "../engineExports";
import { INSTRUMENTS } from "../../model/instruments";
import type { Post } from "./reports";

// The module's input buffer holds at most this many samples per call, and one call posts at most
// this many onsets.
const inputSamples = 2048;
const onsetsPerCall = 16;

export class OnsetAnalysis {
  private readonly message = new Float64Array(onsetValues);
  // The module's memory never grows, so these views stay valid.
  private readonly input: Float32Array;
  private readonly onsets: Float64Array;

  /** Builds the analyser; slots 0–49 of the module's bank must already hold the clicks at `rate`. */
  constructor(
    private readonly core: CoreExports,
    private readonly rate: number,
  ) {
    core.listen_open(rate);
    const memory = core.memory.buffer;
    this.input = new Float32Array(memory, core.listen_input(), inputSamples);
    this.onsets = new Float64Array(memory, core.listen_onsets(), onsetsPerCall * onsetValues);
  }

  /** A new configuration: the instrument's class, the ticket its onsets carry, the audio time now. */
  listen(instrument: string | undefined, ticket: number, now: number): void {
    this.core.listen_reset(INSTRUMENTS.indexOf(instrument as (typeof INSTRUMENTS)[number]), ticket, now);
  }

  /** Learns the clip in bank slot 50 as the own click's reference; returns a copy of its values. */
  prepare(): Float32Array {
    return new Float32Array(this.core.memory.buffer, this.core.listen_prepare(), referenceValues).slice();
  }

  /** Installs learned values as the own click's reference (a setlist song's). */
  reference(values: Float32Array): void {
    new Float32Array(this.core.memory.buffer, this.core.listen_reference(), referenceValues).set(values);
  }

  /** One input block whose first sample is at `time` seconds; posts every onset it completes. */
  analyse(block: Float32Array, time: number, post: Post): void {
    for (let at = 0; at < block.length; at += inputSamples) {
      const length = Math.min(inputSamples, block.length - at);
      for (let i = 0; i < length; i += 1) this.input[i] = block[at + i] as number;
      const count = this.core.listen_consume(length, time + at / this.rate);
      for (let m = 0; m < count; m += 1) {
        for (let v = 0; v < onsetValues; v += 1) this.message[v] = this.onsets[m * onsetValues + v] as number;
        post(this.message);
      }
    }
  }
}
