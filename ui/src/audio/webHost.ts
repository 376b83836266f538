// The web audio host on the interface thread: one audio context with the "veltano-clock" processor,
// its click and music gain nodes, the tuner's reference tones and pitch reading, and suspension
// while nothing needs the context.
import { createClock } from "./clockNode";
import { contextOrigin } from "./contextOrigin";
import { instantiateCore, type CoreExports } from "./engineExports";
import { loadEngine, type EngineModule } from "./engineLoader";
import type { ClockMessage } from "./messages";
import { detectPitch } from "./pitch";
import { playTone } from "./referenceTone";

const idleDelayMs = 350;
const volumeTimeConstant = 0.003;
const mixTimeConstant = 0.004;
const missingOutputLatency = 0.025;

export interface WebHostOptions {
  readonly engine?: () => Promise<EngineModule>;
  readonly createContext?: () => AudioContext;
}

/** What the audio controller needs of the web host (a stand-in replaces it in unit tests). */
export interface WebPlayback {
  /** Creates or resumes the context; fails with "audio engine unavailable". */
  ready(onMessage: (message: Float64Array | Float32Array) => void, onFault: () => void): Promise<void>;
  readonly currentTime: number;
  /** The context's sample rate, 0 before `ready`. */
  readonly rate: number;
  /** Fetches the engine module ahead of the first start; a failure shows at that start. */
  preload(): void;
  /** Starts a run: sets both gains at once and posts the start (transferring `transfer`). */
  play(message: ClockMessage, transfer: Transferable[], click: number, music: number): void;
  post(message: ClockMessage): void;
  /** Moves the click gain to `level` smoothly. */
  volume(level: number): void;
  latency(): number;
  /** The performance time (ms) of context time 0 as it is heard; `performanceNow` without a context. */
  origin(performanceNow: number): number;
  /** Suspends the context once it stayed idle for a moment; `idle` is asked again then. */
  suspendWhenIdle(idle: () => boolean): void;
  /** Lets go of a context whose output went away, never touching it again; the next start prepares a new one. */
  abandon(): void;
  /** Feeds a microphone stream into the processor's input (after `ready`). */
  connectInput(stream: MediaStream): void;
  disconnectInput(): void;
  /** Sounds a reference tone at `frequency` (after `ready`); `ended` follows once it is silent. */
  tone(frequency: number, ended: () => void): void;
  /** The pitch in Hz of a microphone frame at the context's rate, 0 for none or before `ready`. */
  pitch(frame: Float32Array): number;
  /** Moves the click and music gains to these levels smoothly (a backing track's mix). */
  mix(music: number, click: number): void;
  /** Sounds `clip` once at `gain` beside any run (after `ready`); `ended` follows once it is silent. */
  sound(clip: Float32Array, gain: number, ended: () => void): void;
  /** Decodes a media file with the platform's decoder at the rate the context plays at; needs no `ready`. */
  decode(bytes: ArrayBuffer): Promise<AudioBuffer>;
  /** An instance of the engine module on this thread, for work outside playback. */
  engineCore(): Promise<CoreExports>;
}

interface Graph {
  readonly context: AudioContext;
  readonly node: AudioWorkletNode;
  readonly click: GainNode;
  readonly music: GainNode;
  /** The engine module's instance on this thread, for the tuner's frames. */
  readonly core: CoreExports;
}

export class WebHost implements WebPlayback {
  private graph: Graph | null = null;
  private source: MediaStreamAudioSourceNode | null = null;
  private idleTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly engine: () => Promise<EngineModule>;
  private readonly createContext: () => AudioContext;

  constructor(options: WebHostOptions = {}) {
    this.engine = options.engine ?? (() => loadEngine());
    this.createContext = options.createContext ?? (() => new AudioContext({ latencyHint: "interactive" }));
  }

  get currentTime(): number {
    return this.graph?.context.currentTime ?? 0;
  }

  get rate(): number {
    return this.graph?.context.sampleRate ?? 0;
  }

  preload(): void {
    this.engine().catch(() => undefined);
  }

  async ready(onMessage: (message: Float64Array | Float32Array) => void, onFault: () => void): Promise<void> {
    this.cancelIdle();
    if (this.graph) {
      await this.graph.context.resume();
      return;
    }
    const context = this.createContext();
    try {
      await context.resume();
      const engine = await this.engine();
      const node = await createClock(context, engine);
      const click = new GainNode(context);
      const music = new GainNode(context, { gain: 0 });
      node.connect(click, 0).connect(context.destination);
      node.connect(music, 1).connect(context.destination);
      node.port.onmessage = (event: MessageEvent<Float64Array | Float32Array>) => onMessage(event.data);
      const graph = { context, node, click, music, core: instantiateCore(engine.module) };
      node.onprocessorerror = () => {
        this.close(graph);
        onFault();
      };
      this.graph = graph;
    } catch (error) {
      void context.close();
      throw error;
    }
  }

  play(message: ClockMessage, transfer: Transferable[], click: number, music: number): void {
    const graph = this.graph;
    if (!graph) return;
    const now = graph.context.currentTime;
    for (const [gain, level] of [[graph.click, click], [graph.music, music]] as const) {
      gain.gain.cancelScheduledValues(now);
      gain.gain.setValueAtTime(level, now);
    }
    graph.node.port.postMessage(message, transfer);
  }

  post(message: ClockMessage): void {
    this.graph?.node.port.postMessage(message);
  }

  volume(level: number): void {
    const graph = this.graph;
    if (!graph) return;
    const now = graph.context.currentTime;
    graph.click.gain.cancelScheduledValues(now);
    graph.click.gain.setTargetAtTime(level, now, volumeTimeConstant);
  }

  latency(): number {
    const context = this.graph?.context;
    if (!context) return missingOutputLatency;
    return (context.baseLatency || 0) + (context.outputLatency || missingOutputLatency);
  }

  origin(performanceNow: number): number {
    const context = this.graph?.context;
    return context ? contextOrigin(context, performanceNow) : performanceNow;
  }

  connectInput(stream: MediaStream): void {
    const graph = this.graph;
    if (!graph) throw new Error("no audio context");
    this.disconnectInput();
    const source = new MediaStreamAudioSourceNode(graph.context, { mediaStream: stream });
    source.connect(graph.node);
    this.source = source;
  }

  disconnectInput(): void {
    this.source?.disconnect();
    this.source = null;
  }

  tone(frequency: number, ended: () => void): void {
    const graph = this.graph;
    if (!graph) throw new Error("no audio context");
    playTone(graph.context, frequency, ended);
  }

  pitch(frame: Float32Array): number {
    const graph = this.graph;
    return graph ? detectPitch(graph.core, frame, graph.context.sampleRate) : 0;
  }

  mix(music: number, click: number): void {
    const graph = this.graph;
    if (!graph) return;
    const now = graph.context.currentTime;
    for (const [gain, level] of [[graph.music, music], [graph.click, click]] as const) {
      gain.gain.cancelScheduledValues(now);
      gain.gain.setTargetAtTime(level, now, mixTimeConstant);
    }
  }

  sound(clip: Float32Array, gain: number, ended: () => void): void {
    const graph = this.graph;
    if (!graph) throw new Error("no audio context");
    const context = graph.context;
    const buffer = new AudioBuffer({ length: clip.length, numberOfChannels: 1, sampleRate: context.sampleRate });
    buffer.getChannelData(0).set(clip);
    const source = new AudioBufferSourceNode(context, { buffer });
    const level = new GainNode(context, { gain });
    source.connect(level).connect(context.destination);
    source.onended = () => {
      source.disconnect();
      level.disconnect();
      ended();
    };
    source.start();
  }

  async decode(bytes: ArrayBuffer): Promise<AudioBuffer> {
    // A context that is not running yet may wait for a gesture to resume; an offline one at the
    // output's rate decodes without it.
    const context: BaseAudioContext = this.graph?.context ?? new OfflineAudioContext({ numberOfChannels: 1, length: 1, sampleRate: this.outputRate() });
    return context.decodeAudioData(bytes);
  }

  private probedRate = 0;

  /** The rate a context gets on this output: the running one's, else a new one's, asked once. */
  private outputRate(): number {
    if (this.graph) return this.graph.context.sampleRate;
    if (this.probedRate === 0) {
      const probe = this.createContext();
      this.probedRate = probe.sampleRate;
      void probe.close();
    }
    return this.probedRate;
  }

  async engineCore(): Promise<CoreExports> {
    if (this.graph) return this.graph.core;
    return instantiateCore((await this.engine()).module);
  }

  suspendWhenIdle(idle: () => boolean): void {
    this.cancelIdle();
    this.idleTimer = setTimeout(() => {
      this.idleTimer = null;
      if (idle() && this.graph?.context.state === "running") void this.graph.context.suspend();
    }, idleDelayMs);
  }

  // The web view's media stack stays stuck once its sound server went away under a playing
  // context, and suspending or closing that context would wait for it for good, the page with it.
  abandon(): void {
    this.cancelIdle();
    this.graph = null;
    this.source = null;
  }

  private cancelIdle(): void {
    if (this.idleTimer !== null) clearTimeout(this.idleTimer);
    this.idleTimer = null;
  }

  // After a processor error the next start prepares a new context.
  private close(graph: Graph): void {
    if (this.graph === graph) {
      this.graph = null;
      this.source = null;
    }
    void graph.context.close();
  }
}
