// A calibration in real Chromium whose microphone hears the metronome's own click through a known
// delay: an init script puts a tap in front of every audio context's destination and makes the
// microphone source a 40 ms delay line fed from that tap. The dialog must reach "done", and the
// measured delay is held against the truth that the recorded input shows: each echo's first sample
// on the context clock against its click's scheduled time (the delay line plus the render quantum
// that a cycle in the audio graph adds), without the onset picker.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { recorderSource, soundStarts, type Quantum } from "./pages/inputRecorder";
import { fileSession } from "./session";

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", "--autoplay-policy=no-user-gesture-required"],
});

const loopbackDelay = 0.04;
// The picker stamps an attack at the centre of a frame on its hop grid (256 samples) and places a
// piano-class attack 2 ms after it: each echo, and so the calibration, may lie 2 ms after the
// recorded round trip give or take half a hop and a millisecond (where in the click's rise its flux
// peaks).
const pianoBias = 0.002;
const rise = 0.001;

declare global {
  interface Window {
    recordedInput: Quantum[];
  }
}

function routeClickIntoMicrophone({ delay, recorder }: { delay: number; recorder: string }) {
  const taps = new WeakMap<BaseAudioContext, { tap: GainNode; entry: GainNode }>();
  window.recordedInput = [];
  const destination = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination")?.get;
  const loopOf = (context: BaseAudioContext) => {
    let loop = taps.get(context);
    if (!loop) {
      const real = destination?.call(context) as AudioDestinationNode;
      const tap = new GainNode(context);
      const line = new DelayNode(context, { delayTime: delay, maxDelayTime: 1 });
      const entry = new GainNode(context);
      tap.connect(real);
      tap.connect(line).connect(entry);
      loop = { tap, entry };
      // The recorder goes in front of the microphone's entry, so it records the quanta exactly as the
      // processor hears them.
      void context.audioWorklet.addModule(URL.createObjectURL(new Blob([recorder], { type: "text/javascript" }))).then(() => {
        const node = new AudioWorkletNode(context, "input-recorder");
        node.port.onmessage = (event: MessageEvent<Quantum>) => window.recordedInput.push(event.data);
        line.disconnect(entry);
        line.connect(node).connect(entry);
      });
      taps.set(context, loop);
    }
    return loop;
  };
  Object.defineProperty(BaseAudioContext.prototype, "destination", {
    configurable: true,
    get(this: BaseAudioContext) {
      return loopOf(this).tap;
    },
  });
  // The microphone's source node is the end of the delay line: what the context played, `delay` later.
  (window as unknown as { MediaStreamAudioSourceNode: unknown }).MediaStreamAudioSourceNode = function (context: AudioContext) {
    return loopOf(context).entry;
  };
}

async function openApp(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.addInitScript(routeClickIntoMicrophone, { delay: loopbackDelay, recorder: recorderSource });
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  return page;
}

test("a calibration hearing the click through a 40 ms delay is done, measuring the recorded round trip", async () => {
  const page = await openApp();
  await page.evaluate(() => window.app.setSettings({ headphones: false }));
  await page.evaluate(() => window.app.modal("settings"));
  const calibrate = page.locator("button[data-calibrate]");
  await calibrate.waitFor();
  expect(await calibrate.textContent()).toBe("Start");
  await calibrate.click();
  const dialog = page.locator(".calibration");
  await dialog.waitFor();
  expect(await dialog.getAttribute("data-probe")).toBe("ready");
  await page.locator(".calibration-main").click();
  await page.waitForFunction(() => ["done", "failed", "permission", "device"].includes(document.querySelector(".calibration")?.getAttribute("data-probe") ?? ""), undefined, { timeout: 20_000 });
  expect(await dialog.getAttribute("data-probe")).toBe("done");
  const measured = (await page.evaluate(() => window.app.listening.measured)) as number;
  const rate = (await page.evaluate(() => window.app.webRate())) as number;
  const delays = await page.evaluate(() => [...window.app.studio.listening.reference.delays]);
  const beats = await page.evaluate(() => window.screenBeats.map((beat) => beat.at));
  const starts = soundStarts(await page.evaluate(() => window.recordedInput), rate);
  // Each accepted echo: its click, and the first recorded sample of the sound heard then.
  const echoes = delays.map((delay) => {
    const pairs = beats.map((at) => ({ at, start: starts.reduce((a, b) => (Math.abs(b - at - delay) < Math.abs(a - at - delay) ? b : a)) }));
    const { at, start } = pairs.reduce((a, b) => (Math.abs(b.start - b.at - delay) < Math.abs(a.start - a.at - delay) ? b : a));
    return { delay, truth: start - at };
  });
  const truths = echoes.map((echo) => echo.truth).sort((a, b) => a - b);
  const truth = truths[Math.floor(truths.length / 2)] as number;
  console.log(
    `web calibration at ${rate} Hz: measured ${(measured * 1000).toFixed(2)} ms, recorded round trip ${(truth * 1000).toFixed(2)} ms, error ${((measured - truth) * 1000).toFixed(2)} ms; picker per echo ${echoes.map((echo) => ((echo.delay - echo.truth) * 1000).toFixed(2)).join(", ")} ms`,
  );
  // The cycle through the delay line adds one render quantum and nothing else adds anything (the
  // click's first samples take up to three to rise through 1 % of its peak).
  for (const t of truths) expect(Math.abs(t - loopbackDelay - 128 / rate)).toBeLessThan(3 / rate);
  for (const error of [...echoes.map((echo) => echo.delay - echo.truth), measured - truth]) expect(Math.abs(error - pianoBias)).toBeLessThan(128 / rate + rise);
  expect(await page.locator(".calibration-offset").textContent()).toBe(`${Math.round(measured * 1000)} ms`);
  expect(await page.locator(".calibration-readout").textContent()).toBe("5/ 5");
  expect(await page.locator(".calibration-main").textContent()).toBe("Done");
  await page.locator(".calibration-main").click();
  await page.waitForFunction(() => window.app.screen.dialog === null);
  expect(await page.evaluate(() => [window.app.screen.run, window.app.listening.mic, window.app.practice.calibrating])).toEqual([false, 0, false]);
  // The measurement stays for practice and shows on the settings' button.
  await page.evaluate(() => window.app.modal("settings"));
  await calibrate.waitFor();
  expect(await calibrate.textContent()).toBe(`${Math.round(measured * 1000)} ms`);
  await page.close();
});
