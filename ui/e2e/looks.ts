// What the looks tests share: waiting for the faces before a screenshot, and the accessibility audit.
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

/**
 * Waits until the given faces (CSS font shorthands) and every other pending face are loaded, every
 * finite transition or animation has ended, and a frame has been drawn since.
 */
export async function settle(page: Page, faces: readonly string[]): Promise<void> {
  await page.evaluate(async (faces) => {
    await Promise.all(faces.map((font) => document.fonts.load(font)));
    await document.fonts.ready;
    // The pendulum's swing runs for ever; a fade or a bar's growth ends, and the picture waits for it.
    const ending = document.getAnimations().filter((animation) => animation.playState === "running" && Number.isFinite(animation.effect?.getComputedTiming().endTime ?? Infinity));
    await Promise.all(ending.map((animation) => animation.finished.catch(() => undefined)));
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }, faces);
}

/** axe-core's serious and critical violations inside `within` (the whole document when it is absent). */
export async function audit(page: Page, within?: string): Promise<string[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async (within) => {
    type Violation = { id: string; impact: string; nodes: { target: string[] }[] };
    const axe = (window as unknown as { axe: { run(context: Element | Document): Promise<{ violations: Violation[] }> } }).axe;
    const result = await axe.run((within ? document.querySelector(within) : null) ?? document);
    return result.violations
      .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  }, within);
}
