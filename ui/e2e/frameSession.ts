import type { Page } from "playwright-core";
import type { View } from "../src/app/context";
import { startClockAt } from "./pageClock";
import type { TestSession } from "./session";

const LAYOUT_BUTTONS: Readonly<Record<View, string>> = {
  pendulum: ".view-switch button:text-is('Pendulum')",
  digital: ".view-switch button:text-is('Digital')",
  pro: ".view-switch button:text-is('Studio')",
  stage: "button[aria-label='Stage']",
  recital: "button[aria-label='Full-screen metronome']",
};

export const LAYOUTS = Object.keys(LAYOUT_BUTTONS) as View[];

export interface FrameOptions {
  theme?: string;
  width?: number;
  height?: number;
  lang?: string;
  textSize?: number;
  /** The instant the page's clock starts at (milliseconds since 1970), instead of the machine's. */
  now?: number;
}

/** The application screen in the harness page (English unless asked), with fresh storage. */
export async function openFrame(session: TestSession, options: FrameOptions = {}): Promise<Page> {
  const page = await session.context.newPage();
  await page.setViewportSize({ width: options.width ?? 1160, height: options.height ?? 820 });
  page.on("pageerror", (error) => console.error(error));
  if (options.now !== undefined) await startClockAt(page, options.now);
  const settings = { lang: options.lang ?? "en", theme: options.theme ?? "Ivory", textSize: options.textSize ?? 100 };
  await page.addInitScript((settings) => {
    localStorage.clear();
    localStorage.setItem("veltano.settings", JSON.stringify(settings));
  }, settings);
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  return page;
}

/** Switches layouts the way a user does, from the pendulum layout. */
export async function showLayout(page: Page, view: View): Promise<void> {
  if (view !== "pendulum") await page.click(LAYOUT_BUTTONS[view]);
  await page.waitForFunction((view) => window.app.screen.view === view, view);
}

export const bpm = (page: Page) => page.evaluate(() => window.app.pattern.bpm);
