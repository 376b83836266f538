// The calibration run in the application: its preconditions, the probe's states, how each ending
// leaves the microphone and the measurement, and the settings' button.
import { describe, expect, test } from "vitest";
import { Microphone } from "../audio/microphone";
import { settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

function calibrationApp(screen = {}) {
  const mic = new Microphone();
  let hidden = false;
  const setup = testApplication({ screen, listening: { media: mic, hidden: () => hidden } });
  const { app, web } = setup;
  const listening = () => app.state().listening;
  /** Opens the dialog and starts; the permission is granted unless `refuse`. */
  const begin = async (refuse = false) => {
    app.act.modal("cal");
    const run = app.act.calibrate();
    await settle();
    if (refuse) await mic.refuse(0);
    else await mic.grant(0);
    await run;
  };
  const beat = (at: number, step: number) => web.deliver(Float64Array.of(1, at, 0, step, 60 / 90, 90, app.studio.run));
  /** A click's echo `delay` later: the built-in sound 0, accented (2) on the bar's first step. */
  const echo = (at: number, step: number, delay: number) => {
    const message = new Float64Array(58);
    message[0] = 3;
    message[1] = at + delay;
    message[6] = app.studio.listening.ticket;
    message[7 + (step === 0 ? 2 : 0)] = 0.8;
    web.deliver(message);
  };
  const level = () => web.deliver(Float64Array.of(4, 0, 0.01, 0.02, 0, 0, 0));
  return { ...setup, mic, listening, begin, beat, echo, level, hide: () => (hidden = true) };
}

describe("calibration", () => {
  test("opening the dialog makes the probe ready; a start listens with the default click at 90 BPM for 3 bars", async () => {
    const c = calibrationApp();
    c.app.act.modal("cal");
    expect(c.listening().probe).toBe("ready");
    const run = c.app.act.calibrate();
    expect(c.listening().probe).toBe("listening");
    expect(c.app.state().practice.calibrating).toBe(true);
    await settle();
    await c.mic.grant(0);
    await run;
    const played = c.web.played.at(-1);
    expect(played?.grid?.slice(0, 1)).toEqual([900]);
    expect(c.app.state().screen.run).toBe(true);
    expect(c.app.state().listening.mic).toBe(1);
  });

  test.each([
    { name: "while running", screen: { run: true } },
    { name: "while a start opens", screen: { starting: true } },
  ])("nothing happens $name", async ({ screen }) => {
    const c = calibrationApp(screen);
    await c.app.act.calibrate();
    expect(c.listening().probe).toBe("");
    expect(c.mic.asked).toEqual([]);
  });

  test("five consistent echoes make it done: the measurement is shown, the microphone closes and no practice is recorded", async () => {
    const c = calibrationApp();
    await c.begin();
    const stored = (await c.app.archive.snapshot()).length;
    for (let k = 0; k < 4; k += 1) {
      c.beat(1 + k * (60 / 90), k % 4);
      c.echo(1 + k * (60 / 90), k % 4, 0.04);
      c.level();
    }
    expect(c.listening().counted).toBe(4);
    c.beat(1 + 4 * (60 / 90), 0);
    c.echo(1 + 4 * (60 / 90), 0, 0.04);
    expect(c.listening().probe).toBe("done");
    expect(c.listening().measured).toBeCloseTo(0.04, 9);
    expect(c.app.state().practice.calibrating).toBe(false);
    expect(c.app.state().screen.run).toBe(false);
    await settle();
    expect(c.listening().mic).toBe(0);
    expect(c.mic.tracks[0]?.stopped).toBe(true);
    expect((await c.app.archive.snapshot()).length).toBe(stored);
  });

  test("the readout counts the consistent delays so far, at most four while listening", async () => {
    const c = calibrationApp();
    await c.begin();
    // Three clicks' echoes at 40, 41 and 70 ms: two agree within 12 ms of their median.
    [0.04, 0.041, 0.07].forEach((delay, k) => {
      c.beat(1 + k, 1);
      c.echo(1 + k, 1, delay);
    });
    c.level();
    expect(c.listening().counted).toBe(2);
  });

  test("done with the keep switch on leaves the microphone on for the settings' instrument", async () => {
    const c = calibrationApp({ tab: "practice" });
    c.app.act.setSettings({ instrument: "Cello" });
    c.app.act.setCalibrationKeep(true);
    await c.begin();
    const ticket = c.app.studio.listening.ticket;
    for (let k = 0; k < 5; k += 1) {
      c.beat(1 + k, 1);
      c.echo(1 + k, 1, 0.05);
    }
    await settle();
    expect(c.listening().probe).toBe("done");
    expect(c.listening().mic).toBe(1);
    expect(c.app.state().screen.tab).toBe("metro");
    expect(c.web.posted.at(-1)).toMatchObject({ input: 1, instrument: "Cello", ticket: ticket + 1 });
    expect(c.app.studio.listening.offset).toBeCloseTo(0.05, 9);
  });

  test.each([
    {
      name: "the three bars end first: failed",
      end: (c: ReturnType<typeof calibrationApp>) => c.web.deliver(Float64Array.of(2, 5, 0, 0, 0, 0, c.app.studio.run)),
      probe: "failed",
    },
    { name: "a device change: device", end: (c: ReturnType<typeof calibrationApp>) => void c.mic.plug(), probe: "device" },
    { name: "a processor fault: failed", end: (c: ReturnType<typeof calibrationApp>) => c.web.fault(), probe: "failed" },
  ])("$name; the microphone closes and the delay is forgotten", async ({ end, probe }) => {
    const c = calibrationApp();
    c.app.act.setCalibrationKeep(true);
    await c.begin();
    c.app.studio.listening.measured = { seconds: 0.03, native: false };
    end(c);
    await settle();
    expect(c.listening().probe).toBe(probe);
    expect(c.app.studio.listening.measured).toBeNull();
    expect(c.listening().mic).toBe(0);
    expect(c.app.state().screen.run).toBe(false);
    expect(c.app.state().practice.calibrating).toBe(false);
  });

  test("a refused microphone gives permission; a hidden page fails", async () => {
    const refused = calibrationApp();
    await refused.begin(true);
    expect(refused.listening().probe).toBe("permission");
    const hidden = calibrationApp();
    hidden.hide();
    await hidden.app.act.calibrate();
    expect(hidden.listening().probe).toBe("failed");
    expect(hidden.mic.asked).toEqual([]);
  });

  test("closing the dialog while listening stops the run and empties the probe", async () => {
    const c = calibrationApp();
    await c.begin();
    c.app.act.closeDialog();
    await settle();
    expect(c.listening().probe).toBe("");
    expect(c.app.state().screen.run).toBe(false);
    expect(c.listening().mic).toBe(0);
    expect(c.app.state().practice.calibrating).toBe(false);
  });
});
