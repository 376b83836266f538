// The outside world the actions reach besides the audio controller and the storage: window modes,
// the page's clock, focus, scrolling and vibration, saved files, the engine module, the rating
// requests and the support links.
// The browser's are in browserSetup.ts.
import type { MidiPulses } from "../audio/midiPulses";
import type { MidiAdapter } from "../host/midiAdapter";
import type { ReviewInfo } from "../review/reviewHost";
import type { ReviewScheduler } from "../review/reviewScheduler";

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
  /** Asks the user a yes-or-no question and waits for the answer. */
  ask(question: string): boolean;
  /** Seconds on the page's monotonic clock. */
  now(): number;
  focused(): FocusTarget | null;
  scrollToTop(): void;
  vibrate(ms: number): void;
  /** Sample rate of the web host's audio context, once it has one. */
  webRate(): number | null;
  /** Saves a file as "Veltano-" + name: the desktop shell's save dialog, else a download. */
  saveDocument(name: string, content: Blob): Promise<void>;
  /** The web engine module, for rendering offline; fails with "audio engine unavailable". */
  engine(): Promise<WebAssembly.Module>;
  /** The page is visible, has the focus and the browser is online. */
  attentive(): boolean;
  /** When to ask for a store rating; it hears the page's input itself. */
  readonly review: ReviewScheduler;
  readonly support: SupportEffects;
  /** The MIDI ports: the desktop host's, else the browser's own; null where there are none. */
  readonly midi: PageMidi | null;
}

export interface PageMidi {
  readonly adapter: MidiAdapter;
  /** The clock the page sends for runs the native player does not drive. */
  readonly pulses: MidiPulses;
  /** The page is hidden: a connection made meanwhile is not kept. */
  hidden(): boolean;
}

/** An e-mail to the support address, asking for help or giving feedback. */
export type SupportKind = "support" | "feedback";

export interface SupportEffects {
  /** The installed store package, asked once for the page's life; null without one. */
  reviewInfo(): Promise<ReviewInfo | null>;
  /** The desktop shell's version; null in a browser. */
  shellVersion(): Promise<string | null>;
  /** Hands the e-mail link to the system; whether that succeeded. */
  openSupport(kind: SupportKind): Promise<boolean>;
  /** The share sheet, else the clipboard; false when the user dismissed the sheet. */
  share(title: string, url: string): Promise<boolean>;
}
