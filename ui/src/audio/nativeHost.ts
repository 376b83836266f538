// The native player behind the desktop shell's command bridge. Requests go strictly one after
// another, each once the previous one settled, so a change never overtakes its start.
import { desktopBridge, type DesktopBridge } from "../host/desktopBridge";
import type { FeedPacket, NativeRequest, NativeStarted, PlaybackHost } from "./feed";

export const nativeRate = 48000;
// The system audio interface under PortAudio in the desktop player: ALSA on Linux (which
// reaches PulseAudio or PipeWire); a Windows build would name WASAPI here.
export const nativeApi = "ALSA";
// The host's refusal of a start when neither its player nor the web view's audio reaches a device.
const noOutputWord = "output";

export class NativeHost implements PlaybackHost {
  private chain: Promise<unknown> = Promise.resolve();

  constructor(private readonly bridge: DesktopBridge) {}

  postMessage(request: NativeRequest): Promise<unknown> {
    const answer = this.chain.then(() => this.send(request));
    this.chain = answer.catch(() => undefined);
    return answer;
  }

  private async send(request: NativeRequest): Promise<unknown> {
    // A rejected command counts as a refusal.
    const refused = (error: unknown) => {
      console.error(`${request.action}_audio`, error);
      return false;
    };
    if (request.action !== "start") {
      const { run, ...control } = request;
      return this.bridge.invoke("control_audio", { run, control }).catch(refused);
    }
    const feed = this.bridge.channel((packet) => globalThis.veltanoPlayback?.(packet as FeedPacket));
    const { action: _start, ...args } = request;
    const answer = await this.bridge
      .invoke("start_audio", { ...args, feed })
      .catch((error: unknown) => (error === noOutputWord ? noOutputWord : refused(error)));
    if (answer === noOutputWord) return { noOutput: true };
    if (answer !== true) return false;
    const started: NativeStarted = { rate: nativeRate, latency: 0, midiSession: request.midiSession, api: nativeApi };
    return started;
  }
}

/**
 * The native player when the desktop shell's bridge is in the page, else null (the web host).
 * The bridge's presence is the test: the desktop shell here runs on Linux, where a user-agent
 * check for Windows would never pick it.
 */
export function pickHost(bridge: DesktopBridge | null = desktopBridge()): PlaybackHost | null {
  return bridge ? new NativeHost(bridge) : null;
}
