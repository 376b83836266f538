// The desktop's side of store reviews: what is installed, and the store's rating dialog.
import type { DesktopBridge } from "../host/desktopBridge";

/** The host's answer to "review_info". */
export interface ReviewInfo {
  readonly platform: string;
  /** The package is signed by the store. */
  readonly available: boolean;
  /** Major, minor and build, joined by ".". */
  readonly version: string;
  /** The revision. */
  readonly build: string;
}

export interface ReviewHost {
  /** What is installed; null without a package identity. */
  info(): Promise<ReviewInfo | null>;
  /** Whether the store dialog can be asked for now. */
  prepare(): Promise<boolean>;
  /** Asks for the store's rating dialog; whether it was requested. */
  request(): Promise<boolean>;
}

function reviewInfo(value: unknown): ReviewInfo | null {
  if (typeof value !== "object" || value === null) return null;
  const { platform, available, version, build } = value as Record<string, unknown>;
  if (typeof platform !== "string" || typeof available !== "boolean" || typeof version !== "string" || typeof build !== "string") return null;
  return { platform, available, version, build };
}

/** Over the desktop bridge, or answering as an unpackaged run does where there is none. */
export function desktopReviewHost(bridge: DesktopBridge | null): ReviewHost {
  let info: Promise<ReviewInfo | null> | null = null;
  return {
    // Asked once for the page's life; any failure reads as no package.
    info() {
      info ??= bridge === null ? Promise.resolve(null) : bridge.invoke("review_info").then(reviewInfo, () => null);
      return info;
    },
    prepare: () => Promise.resolve(true),
    request: async () => bridge !== null && (await bridge.invoke("request_review")) === true,
  };
}
