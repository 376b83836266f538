// The settings' backup and restore, with a progress bar while either runs.
import { useState } from "preact/hooks";
import type { Texts } from "../../texts";

const ACCEPTED = ".json,.gz";

export interface BackupActions {
  readonly backup: () => Promise<void>;
  readonly restore: (file: Blob) => Promise<void>;
}

export function BackupSection({ texts, actions }: { texts: Texts; actions: BackupActions }) {
  const [busy, setBusy] = useState(false);
  const run = (work: () => Promise<void>) => {
    setBusy(true);
    void work().finally(() => setBusy(false));
  };
  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) run(() => actions.restore(file));
  };
  return (
    <section class="settings-backup" aria-label={texts.backup}>
      <div class="settings-backup-buttons">
        <button type="button" disabled={busy} onClick={() => run(actions.backup)}>
          {texts.backup}
        </button>
        <label class="file-button" aria-disabled={busy}>
          <span>{texts.restore}</span>
          <input type="file" accept={ACCEPTED} disabled={busy} onChange={choose} />
        </label>
      </div>
      {busy && <div class="panels-progress" role="progressbar" aria-label={texts.backup} />}
      <p class="settings-hint">{texts.fileHelp}</p>
    </section>
  );
}
