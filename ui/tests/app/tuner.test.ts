// The tuner in the application: the tab moves the microphone between onset and pitch listening,
// pitch frames become the frequency shown until listening stops, and the reference tone follows
// the chosen string and A4.
import { describe, expect, test } from "vitest";
import { Microphone } from "../audio/microphone";
import { settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

function tunerApp() {
  const mic = new Microphone();
  const setup = testApplication({ listening: { media: mic, hidden: () => false } });
  const { app, web } = setup;
  const frame = (hz: number, amplitude = 0.4) =>
    web.deliver(Float32Array.from({ length: 4096 }, (_, i) => amplitude * Math.sin((2 * Math.PI * hz * i) / 48000)));
  /** Opens the microphone through `opening` once its permission prompt is up. */
  const grant = async (opening: Promise<void>, index = 0) => {
    await settle();
    await mic.grant(index);
    await opening;
  };
  return { ...setup, mic, frame, grant, room: app.studio.listening, listening: () => app.state().listening };
}

describe("the tuner tab", () => {
  test("entering it while listening for onsets listens for pitch; leaving it closes the microphone", async () => {
    const c = tunerApp();
    await c.grant(c.app.act.listen(true));
    expect(c.listening().mic).toBe(1);
    c.app.act.setTab("tuner");
    await settle();
    await settle();
    await c.mic.grant(1);
    expect([c.room.listen, c.listening().mic]).toEqual([2, 2]);
    expect(c.web.posted.at(-1)).toMatchObject({ input: 2 });
    expect(c.mic.tracks[0]?.stopped).toBe(true);
    c.app.act.setTab("history");
    await settle();
    expect([c.room.listen, c.listening().mic, c.mic.tracks[1]?.stopped]).toEqual([0, 0, true]);
  });

  test("entering it with the microphone off leaves it off; leaving it in onset mode keeps it", async () => {
    const c = tunerApp();
    c.app.act.setTab("tuner");
    await settle();
    expect([c.mic.asked.length, c.room.listen]).toEqual([0, 0]);
    c.app.act.setTab("metro");
    await c.grant(c.app.act.listen(true));
    c.app.act.setTab("practice");
    await settle();
    expect([c.room.listen, c.mic.tracks[0]?.stopped]).toEqual([1, false]);
  });

  test("leaving it while the permission prompt for pitch is up abandons the request", async () => {
    const c = tunerApp();
    c.app.act.setTab("tuner");
    const opening = c.app.act.tune(true);
    await settle();
    expect(c.room.requesting).toBe(2);
    c.app.act.setTab("metro");
    await settle();
    await c.mic.grant(0);
    await opening;
    expect([c.room.listen, c.room.requesting, c.listening().mic, c.mic.tracks[0]?.stopped]).toEqual([0, 0, 0, true]);
  });
});

describe("listening for pitch", () => {
  test("every frame sets the frequency shown, a silent one clears it, and it resets when listening stops", async () => {
    const c = tunerApp();
    c.app.act.setTab("tuner");
    await c.grant(c.app.act.tune(true));
    c.frame(110);
    expect(c.listening().pitch).toBeCloseTo(110, 1);
    c.frame(110, 0);
    expect(c.listening().pitch).toBe(0);
    c.frame(440);
    expect(c.listening().pitch).toBeCloseTo(440, 1);
    await c.app.act.tune(false);
    expect([c.listening().mic, c.listening().pitch]).toEqual([0, 0]);
    // A frame still on its way after the stop is not shown.
    c.frame(440);
    expect(c.listening().pitch).toBe(0);
  });

  test("frames are not read while listening for onsets", async () => {
    const c = tunerApp();
    await c.grant(c.app.act.listen(true));
    c.frame(440);
    expect(c.listening().pitch).toBe(0);
  });

  test("a refused microphone shows the error text and leaves it off", async () => {
    const c = tunerApp();
    const opening = c.app.act.tune(true);
    await settle();
    await c.mic.refuse(0);
    await opening;
    expect([c.listening().mic, c.app.state().screen.notice]).toEqual([0, "Could not complete that action. Check the file or permission."]);
  });
});

describe("the reference tone", () => {
  test.each([
    { name: "Auto plays A4", tuning: 0, string: 0, a4: 440, hz: 440 },
    { name: "the guitar's low E", tuning: 0, string: 1, a4: 440, hz: 82.40689 },
    { name: "the ukulele's G at 432", tuning: 9, string: 1, a4: 432, hz: 384.86825 },
  ])("$name: $hz Hz", async ({ tuning, string, a4, hz }) => {
    const c = tunerApp();
    c.app.act.setSettings({ a4 });
    c.app.act.setTuning(tuning);
    c.app.act.setString(string);
    await c.app.act.referenceTone();
    expect(c.web.tones.map((tone) => tone.frequency)).toHaveLength(1);
    expect(c.web.tones[0]?.frequency).toBeCloseTo(hz, 4);
    expect(c.app.studio.tones).toBe(1);
    c.web.tones[0]?.end();
    expect(c.app.studio.tones).toBe(0);
  });

  test("another tuning goes back to Auto", () => {
    const c = tunerApp();
    c.app.act.setString(3);
    c.app.act.setTuning(7);
    expect(c.app.state().tuner).toEqual({ tuning: 7, string: 0 });
  });
});
