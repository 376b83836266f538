// The settings' MIDI section: a heading that opens it, the input and output ports, connecting and
// rescanning, and while an input is connected the numbers of the four pedal controllers.
import { useEffect, useRef, useState } from "preact/hooks";
import type { MidiLink } from "../../app/listeningState";
import type { MidiPort, MidiPorts } from "../../host/midiRequests";
import type { Pedals } from "../../storage/settings";
import type { MidiTexts, Texts } from "../../texts";

export interface MidiSectionProps {
  readonly texts: Texts;
  readonly midiTexts: MidiTexts;
  /** The open connection, null while none. */
  readonly link: MidiLink | null;
  /** The metronome runs or is starting. */
  readonly playing: boolean;
  readonly pedals: Pedals;
  ports(): Promise<MidiPorts | null>;
  connect(source: number, target: number, kept: () => boolean): Promise<void>;
  disconnect(): void;
  setPedals(pedals: Pedals): boolean;
}

type Scan = { readonly state: "none" } | { readonly state: "failed" } | { readonly state: "found"; readonly ports: MidiPorts };

const PEDAL_ACTIONS = ["start", "stop", "next", "previous"] as const;

function PortSelect(props: { label: string; off: string; ports: readonly MidiPort[]; value: number; disabled: boolean; choose: (id: number) => void }) {
  return (
    <label class="settings-field">
      <span>{props.label}</span>
      <select value={props.value} disabled={props.disabled} onChange={(event) => props.choose(Number(event.currentTarget.value))}>
        <option value={0}>{props.off}</option>
        {props.ports.map((port) => (
          <option key={port.id} value={port.id}>
            {port.name}
          </option>
        ))}
      </select>
    </label>
  );
}

function PedalSection({ texts, pedals, apply }: { texts: Texts; pedals: Pedals; apply: (pedals: Pedals) => boolean }) {
  const [draft, setDraft] = useState<Pedals>(pedals);
  useEffect(() => setDraft(pedals), [pedals]);
  return (
    <fieldset class="settings-pedals">
      <legend>{`MIDI · ${texts.pedal}`}</legend>
      {PEDAL_ACTIONS.map((name) => (
        <label key={name} class="settings-field">
          <span>{texts[name]}</span>
          <input
            type="number"
            min={0}
            max={119}
            value={draft[name]}
            onInput={(event) => setDraft({ ...draft, [name]: Number(event.currentTarget.value) })}
          />
        </label>
      ))}
      <button type="button" onClick={() => apply(draft)}>
        {texts.done}
      </button>
    </fieldset>
  );
}

export function MidiSection(props: MidiSectionProps) {
  const { texts, midiTexts, link } = props;
  const [open, setOpen] = useState(false);
  const [scan, setScan] = useState<Scan>({ state: "none" });
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const [source, setSource] = useState(0);
  const [target, setTarget] = useState(0);
  const shown = useRef(false);
  shown.current = open;
  const linked = useRef(link);
  linked.current = link;

  const rescan = async () => {
    setBusy(true);
    const ports = await props.ports();
    setBusy(false);
    setScan(ports ? { state: "found", ports } : { state: "failed" });
    if (!ports) return;
    setSource(link?.source ?? ports.inputs[0]?.id ?? 0);
    setTarget(link?.target ?? 0);
  };

  useEffect(() => {
    if (open) void rescan();
  }, [open]);
  // Collapsing or leaving the screen cancels a connection still being made.
  useEffect(() => {
    if (!open && !linked.current) props.disconnect();
  }, [open]);
  useEffect(
    () => () => {
      if (!linked.current) props.disconnect();
    },
    [],
  );
  useEffect(() => {
    if (link) return;
    setTarget(0);
  }, [link]);

  const ports = scan.state === "found" ? scan.ports : null;
  const none = scan.state === "failed" || (ports !== null && ports.inputs.length === 0 && ports.outputs.length === 0);
  const connectDisabled = busy || props.playing || (!link && source === 0 && target === 0);
  const connect = async () => {
    if (connectDisabled) return;
    if (link) return props.disconnect();
    setBusy(true);
    setFailed(false);
    try {
      await props.connect(source, target, () => shown.current);
    } catch {
      setFailed(true);
    } finally {
      setBusy(false);
    }
  };

  return (
    <section class="settings-midi" aria-label="MIDI">
      <button type="button" class="settings-midi-heading" aria-expanded={open} onClick={() => setOpen(!open)}>
        {link ? "MIDI ✓" : "MIDI"}
      </button>
      {open && (
        <div class="settings-midi-body">
          <PortSelect label={midiTexts.input} off={texts.off} ports={ports?.inputs ?? []} value={source} disabled={busy || link !== null} choose={setSource} />
          <PortSelect label={midiTexts.output} off={texts.off} ports={ports?.outputs ?? []} value={target} disabled={busy || link !== null} choose={setTarget} />
          {ports !== null && ports.outputs.length > 0 && <p class="settings-hint">{midiTexts.outputHelp}</p>}
          {none && <p class="settings-hint">{scan.state === "failed" ? texts.error : midiTexts.noDevice}</p>}
          {failed && <p class="settings-hint" role="alert">{texts.error}</p>}
          <div class="settings-support">
            <button type="button" data-midi-connect="" disabled={connectDisabled} onClick={() => void connect()}>
              {link ? texts.disconnect : midiTexts.connect}
            </button>
            {!link && (
              <button type="button" disabled={busy} onClick={() => void rescan()}>
                {midiTexts.rescan}
              </button>
            )}
          </div>
          {link !== null && link.source !== 0 && <PedalSection texts={texts} pedals={props.pedals} apply={props.setPedals} />}
        </div>
      )}
    </section>
  );
}
