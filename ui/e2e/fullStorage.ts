import type { Page } from "playwright-core";

/** Fills the page origin's key-value storage until not one more character fits. */
export async function fillStorage(page: Page): Promise<void> {
  await page.evaluate(() => {
    let filled = 0;
    for (let size = 1 << 20; size >= 1; size >>= 1) {
      const block = "x".repeat(size);
      try {
        for (;;) localStorage.setItem(`filler.${filled++}`, block);
      } catch {
        // this size no longer fits; try a smaller one
      }
    }
    // A new key costs its name too: grow one value a character at a time for the last few.
    let tail = "";
    try {
      for (;;) localStorage.setItem("f", (tail += "x"));
    } catch {
      // full
    }
  });
}
