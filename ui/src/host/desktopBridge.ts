// The page-to-desktop bridge: named commands with JSON arguments, and ordered host-to-page channels.
// Every service that talks to the desktop shell (playback, window modes, documents) goes through it.

/** window.__VELTANO_BRIDGE__, placed by the desktop shell before the page's scripts. */
export interface DesktopBridge {
  /**
   * Arguments go as JSON text; text longer than the host reads is refused with its argument error
   * before anything is sent. Raw bytes go with `headers`.
   */
  invoke(command: string, args?: unknown, options?: { headers?: Record<string, string> }): Promise<unknown>;
  registerCallback(callback: (value: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  /** The argument string of an ordered host-to-page channel. */
  channel(onMessage: (message: unknown) => void): string;
  /** The shell's configured version. */
  version(): Promise<string>;
}

/** The bridge when the page runs in the desktop shell, else null (a plain browser). */
export function desktopBridge(): DesktopBridge | null {
  const scope = globalThis as { __VELTANO_BRIDGE__?: DesktopBridge };
  return scope.__VELTANO_BRIDGE__ ?? null;
}
