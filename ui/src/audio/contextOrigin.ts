// Where audio-context time 0 lies on the page's performance clock, as the context's output is
// heard: the motion view places strokes against beats with it, and ensemble play starts with it.

/** The parts of an audio context the origin is read from. */
export interface OutputClock {
  readonly currentTime: number;
  readonly baseLatency?: number;
  readonly outputLatency?: number;
  getOutputTimestamp?(): AudioTimestamp;
}

// An output timestamp older than this is a context that stopped reporting (suspended, or a
// browser that never updates it); the latencies then place the origin instead.
const freshTimestampMs = 250;

/** The performance time (ms) of context time 0 as it reaches the output, `performanceNow` being now. */
export function contextOrigin(context: OutputClock, performanceNow: number): number {
  const stamp = context.getOutputTimestamp?.();
  const heard = stamp?.performanceTime ?? 0;
  const played = stamp?.contextTime ?? 0;
  if (heard > 0 && played > 0 && Math.abs(heard - performanceNow) <= freshTimestampMs) return heard - played * 1000;
  const latency = (context.baseLatency || 0) + (context.outputLatency || 0);
  return performanceNow + 1000 * (latency - context.currentTime);
}
