// The outside world the actions reach besides the audio controller and the storage: window modes,
// the page's clock, focus, scrolling and vibration. The browser's are in browserSetup.ts.

export interface FocusTarget {
  readonly isConnected: boolean;
  focus(): void;
}

export interface AppEffects {
  /** The desktop shell's bridge is in the page. */
  readonly desktop: boolean;
  /** The desktop shell's mini window; fails in a browser. */
  askMini(enabled: boolean): Promise<void>;
  /** Full screen: the desktop shell's "recital" window mode, else the document's. */
  askRecital(enabled: boolean): Promise<void>;
  /** Seconds on the page's monotonic clock. */
  now(): number;
  focused(): FocusTarget | null;
  scrollToTop(): void;
  vibrate(ms: number): void;
  /** Sample rate of the web host's audio context, once it has one. */
  webRate(): number | null;
}
