// The editor's pattern files: a file brought in replaces the pattern, and the pattern is saved as
// one; other imports of the editor may share the row.
import type { ComponentChildren } from "preact";
import { useApp } from "../appContext";

const ACCEPTED = ".veltano,.json";

export function PatternFileSection(props: { children?: ComponentChildren }) {
  const app = useApp();
  const { t } = app;
  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) void app.importPattern(file);
  };
  return (
    <section class="pattern-file" aria-label={t.file}>
      {props.children}
      <label class="file-button">
        <span>{t.file}</span>
        <input type="file" accept={ACCEPTED} onChange={choose} />
      </label>
      <button type="button" onClick={() => void app.exportPattern()}>
        .veltano
      </button>
    </section>
  );
}
