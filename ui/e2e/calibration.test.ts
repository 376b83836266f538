// A calibration in real Chromium whose microphone hears the metronome's own click through a known
// delay: an init script puts a tap in front of every audio context's destination and makes the
// microphone source a 40 ms delay line fed from that tap. The dialog must reach "done" with a
// measured delay within 2 ms of the truth: the delay line, the render quantum that a cycle in the
// audio graph adds, and the 2 ms by which the onset picker places a piano-class attack after the
// centre of its frame.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", "--autoplay-policy=no-user-gesture-required"],
});

const loopbackDelay = 0.04;

function routeClickIntoMicrophone(delay: number) {
  const taps = new WeakMap<BaseAudioContext, { tap: GainNode; line: DelayNode }>();
  const destination = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination")?.get;
  const loopOf = (context: BaseAudioContext) => {
    let loop = taps.get(context);
    if (!loop) {
      const real = destination?.call(context) as AudioDestinationNode;
      const tap = new GainNode(context);
      const line = new DelayNode(context, { delayTime: delay, maxDelayTime: 1 });
      tap.connect(real);
      tap.connect(line);
      loop = { tap, line };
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
  // The microphone's source node is the delay line: what the context played, `delay` later.
  (window as unknown as { MediaStreamAudioSourceNode: unknown }).MediaStreamAudioSourceNode = function (context: AudioContext) {
    return loopOf(context).line;
  };
}

async function openApp(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.addInitScript(routeClickIntoMicrophone, loopbackDelay);
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  return page;
}

test("a calibration hearing the click through a 40 ms delay is done, within 2 ms of it", async () => {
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
  const truth = loopbackDelay + 128 / rate + 0.002;
  expect(Math.abs(measured - truth)).toBeLessThan(0.002);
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
