import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { deleteReviewDatabase, ELIGIBLE_HISTORY, MINUTE } from "../review/reviewFixture";
import { testApplication } from "./testApplication";

beforeEach(deleteReviewDatabase);
afterEach(() => vi.restoreAllMocks());


/** An application whose record is one practice short of a rating request. */
async function nearlyEligible() {
  const test = testApplication();
  for (const time of ELIGIBLE_HISTORY.slice(0, -1)) {
    test.reviewClock.time = time;
    await test.app.act.reviewPractice();
  }
  test.reviewClock.time = ELIGIBLE_HISTORY[ELIGIBLE_HISTORY.length - 1]!;
  return test;
}

describe("rating requests in the application", () => {
  test("a practice stored under its result dialog is asked 3 s after the dialog closes", async () => {
    const { app, reviewClock, store } = await nearlyEligible();
    app.act.modal("settings");
    await app.act.reviewPractice();
    await reviewClock.advance(MINUTE);
    expect(store.requests).toEqual([]);
    app.act.closeDialog();
    const closed = reviewClock.time;
    await reviewClock.advance(MINUTE);
    expect(store.requests).toEqual([closed + 3000]);
  });

  test.each<[string, (test: Awaited<ReturnType<typeof nearlyEligible>>) => unknown]>([
    ["starting playback", ({ app }) => app.act.start()],
    ["a failed action", ({ app }) => app.act.guard(() => Promise.reject(new Error("write")))],
    ["a dialog opening", ({ app }) => app.act.modal("settings")],
    ["a practice on a page in the background", async ({ app, window }) => {
      window.attentive = false;
      await app.act.reviewPractice();
    }],
  ])("%s during the delay drops the request", async (_, act) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const test = await nearlyEligible();
    await test.app.act.reviewPractice();
    await test.reviewClock.advance(1000);
    await act(test);
    await test.reviewClock.advance(MINUTE);
    expect(test.store.requests).toEqual([]);
  });
});

describe("the settings' store and support controls", () => {
  test("the review switch is offered for a store package only, and its choice is kept", async () => {
    const { app, store } = testApplication();
    expect(await app.act.reviewSwitch()).toBe(true);
    await app.act.setReviewEnabled(false);
    expect(await app.act.reviewSwitch()).toBe(false);
    expect(await testApplication().app.act.reviewSwitch()).toBe(false);
    store.installed = { platform: "windows", available: false, version: "1.0.0", build: "0" };
    expect(await app.act.reviewSwitch()).toBeNull();
  });

  test("support and feedback open their e-mails; a refused link fails with unavailable, which the guard shows as no mail program", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { app, window, screen } = testApplication();
    await app.act.openSupport("feedback");
    await app.act.openSupport("support");
    expect(window.supportLinks).toEqual(["feedback", "support"]);
    window.linksOpen = false;
    await expect(app.act.openSupport("support")).rejects.toThrow("unavailable");
    await app.act.guard(() => app.act.openSupport("feedback"));
    expect(screen().notice).toBe("No e-mail program opened. Set one up on this computer and try again.");
    expect(warn).toHaveBeenCalledWith("Error", "unavailable");
  });

  test("sharing gives the product's address from the application", async () => {
    const { app, window } = testApplication();
    expect(await app.act.share()).toBe(true);
    expect(window.shared).toEqual(["https://veltano.app/?from=app"]);
  });

  test.each([
    ["a store package", { platform: "windows", available: true, version: "1.2.3", build: "45" }, { version: "1.2.3", build: "45" }],
    ["a package outside the store", { platform: "windows", available: false, version: "1.2.3", build: "45" }, { version: "1.2.3", build: "45" }],
    ["no package", null, { version: "0.14.4", build: null }],
  ])("the version shown for %s", async (_, installed, shown) => {
    const { app, store } = testApplication();
    store.installed = installed;
    expect(await app.act.installedVersion()).toEqual(shown);
  });
});
