import type { Pattern } from "../model/pattern";
import type { SessionResult } from "../practice/segment";
import type { ProgramEntry } from "../storage/setlist";
import { nextStep, selectStep, shiftStep, stageStep, type SetlistStep, type SetlistState } from "../storage/setlistSteps";

/** What the application lends the setlist operations: its state and the effects they need. */
export interface SetlistHost {
  /** The application's state as the setlist rules see it; `program` and `programEntry` are filled in here. */
  state(): Omit<SetlistState, "program" | "programEntry">;
  /** Close dialogs, set the tempo lock and show the metronome tab in the stage layout. */
  showStage(): void;
  openSetlist(): void;
  closeDialog(): void;
  /** Stop playback; the practice result is recorded without a report. */
  stopSilently(): Promise<void>;
  /** Make the pattern current and store it (a refused write keeps it current and shows the error text). */
  setPattern(pattern: Pattern): void;
  setLoaded(id: string): void;
  start(pattern: Pattern, program?: readonly Pattern[]): Promise<boolean>;
  jump(entry: number): void;
  notice(text: string): void;
  /** A failed operation: the general error text, and the word to the console. */
  fail(error: Error): void;
  /** The practice result of a finished program entry, recorded silently with its identifier as the piece. */
  recordEntry(entry: ProgramEntry, result: SessionResult): void;
}

/** `select`, `next`, `shift` and `stage`, and the program that `stage` plays. */
export class SetlistController {
  private program: readonly ProgramEntry[] | null = null;
  private entry = 0;

  constructor(private readonly host: SetlistHost) {}

  /** True while a setlist program plays. */
  get playing(): boolean {
    return this.program !== null;
  }

  select(index: number): Promise<void> {
    return this.perform(() => selectStep(this.state(), index));
  }

  next(): Promise<void> {
    return this.perform(() => nextStep(this.state()));
  }

  shift(n: number): Promise<void> {
    return this.perform(() => shiftStep(this.state(), n));
  }

  stage(index?: number): Promise<void> {
    return this.perform(() => stageStep(this.state(), index));
  }

  /** The engine moved to another program entry; `result` is the practice of the one it left. */
  songChanged(index: number, result: SessionResult | null): void {
    const program = this.program;
    const entry = program?.[index];
    if (program === null || entry === undefined || index === this.entry) return;
    const previous = program[this.entry];
    if (previous !== undefined && result !== null) this.host.recordEntry(previous, result);
    this.entry = index;
    this.host.setPattern(entry.p);
    this.host.setLoaded(entry.id);
  }

  /** Playback stopped, by the user or at the end of the last entry. */
  stopped(): void {
    this.program = null;
    this.entry = 0;
  }

  private state(): SetlistState {
    return { ...this.host.state(), program: this.program?.map((entry) => entry.id) ?? null, programEntry: this.entry };
  }

  private async perform(decide: () => SetlistStep): Promise<void> {
    try {
      await this.apply(decide());
    } catch (error) {
      this.host.fail(error as Error);
    }
  }

  private async apply(step: SetlistStep): Promise<void> {
    const host = this.host;
    switch (step.kind) {
      case "ignore":
        return;
      case "jump":
        host.jump(step.entry);
        return;
      case "dialog":
        host.openSetlist();
        return;
      case "load":
        if (step.restart) await host.stopSilently();
        host.setPattern(step.pattern);
        host.setLoaded(step.preset.id);
        host.closeDialog();
        if (step.restart) await host.start(step.pattern);
        else host.notice(step.preset.name);
        return;
      case "stage": {
        host.showStage();
        if (step.failure !== null) throw step.failure;
        const program = step.program;
        const first = program?.[0];
        if (program === null || first === undefined) return;
        host.setPattern(first.p);
        host.setLoaded(first.id);
        this.program = program;
        this.entry = 0;
        if (!(await host.start(first.p, program.map((entry) => entry.p)))) this.stopped();
        return;
      }
    }
  }
}
