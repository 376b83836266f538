// A microphone for the listening tests: the permission prompt answers when the test says so.
import { settle } from "./scripted";

export class FakeTrack extends EventTarget {
  stopped = false;
  stop(): void {
    this.stopped = true;
  }
}

/** A microphone whose permission answers the test gives; each grant is a stream with one track. */
export class Microphone extends EventTarget {
  readonly asked: MediaStreamConstraints[] = [];
  readonly tracks: FakeTrack[] = [];
  /** The devices the page can list: kind and identity ("" while the page may not see identities). */
  devices: { kind: MediaDeviceKind; deviceId: string }[] = [
    { kind: "audioinput", deviceId: "built-in" },
    { kind: "audiooutput", deviceId: "speakers" },
  ];
  private readonly answers: { resolve(stream: MediaStream): void; reject(error: unknown): void }[] = [];

  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream> {
    this.asked.push(constraints);
    return new Promise((resolve, reject) => this.answers.push({ resolve, reject }));
  }

  enumerateDevices(): Promise<MediaDeviceInfo[]> {
    return Promise.resolve(this.devices.map((device) => ({ ...device }) as MediaDeviceInfo));
  }

  /** A new input device appears, and the system tells the page. */
  async plug(): Promise<void> {
    this.devices = [...this.devices, { kind: "audioinput", deviceId: `usb-${this.devices.length}` }];
    this.dispatchEvent(new Event("devicechange"));
    await settle();
  }

  async grant(index = 0): Promise<void> {
    const track = new FakeTrack();
    this.tracks.push(track);
    const stream = { getTracks: () => [track], getAudioTracks: () => [track] } as unknown as MediaStream;
    this.answers[index]?.resolve(stream);
    await settle();
  }

  async refuse(index = 0): Promise<void> {
    this.answers[index]?.reject(new DOMException("denied", "NotAllowedError"));
    await settle();
  }
}

