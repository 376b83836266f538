// The tuner's reference tone: a sine whose level rises exponentially to its peak in 30 ms, falls
// exponentially to near silence at 1.6 s and stops at 1.65 s.
const floorLevel = 0.001;
const peakLevel = 0.14;
const riseSeconds = 0.03;
const fallEnd = 1.6;
const stopAt = 1.65;

/** Starts the tone now in `context`; `ended` is called once the oscillator has stopped. */
export function playTone(context: BaseAudioContext, frequency: number, ended: () => void): void {
  const now = context.currentTime;
  const oscillator = new OscillatorNode(context, { type: "sine", frequency });
  const gain = new GainNode(context, { gain: floorLevel });
  gain.gain.setValueAtTime(floorLevel, now);
  gain.gain.exponentialRampToValueAtTime(peakLevel, now + riseSeconds);
  gain.gain.exponentialRampToValueAtTime(floorLevel, now + fallEnd);
  oscillator.connect(gain).connect(context.destination);
  oscillator.onended = () => {
    oscillator.disconnect();
    gain.disconnect();
    ended();
  };
  oscillator.start(now);
  oscillator.stop(now + stopAt);
}
