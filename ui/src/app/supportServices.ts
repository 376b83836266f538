// The page's rating requests and support links: over the desktop shell's bridge, or answering as an
// unpackaged run does in a browser.
import type { DesktopBridge } from "../host/desktopBridge";
import type { ReviewHost } from "../review/reviewHost";
import type { SupportEffects } from "./effects";

export function supportServices(bridge: DesktopBridge | null, review: ReviewHost, nav: Navigator): SupportEffects {
  return {
    reviewInfo: () => review.info(),
    shellVersion: async () => (bridge === null ? null : bridge.version().catch(() => null)),
    openSupport: async (action) => bridge !== null && (await bridge.invoke("open_support", { action })) === true,
    async share(title, url) {
      if (typeof nav.share !== "function") {
        await nav.clipboard.writeText(url);
        return true;
      }
      try {
        await nav.share({ title, url });
        return true;
      } catch (error) {
        if (error instanceof DOMException && error.name === "AbortError") return false;
        throw error;
      }
    },
  };
}
