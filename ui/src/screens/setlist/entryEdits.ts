import type { Pattern } from "../../model/pattern";
import type { Preset } from "../../storage/presets";
import { withPatternFields } from "../../storage/setlist";

/** The list with one entry's pattern fields changed (validated); null when validation refuses. */
export function editedList(list: readonly Preset[], index: number, fields: Partial<Pattern>): Preset[] | null {
  const entry = list[index];
  if (entry === undefined) return null;
  try {
    const edited = withPatternFields(entry, fields);
    return list.map((preset, position) => (position === index ? edited : preset));
  } catch (error) {
    console.warn((error as Error).name, (error as Error).message);
    return null;
  }
}

export function meterText(pattern: Pattern): string {
  return `${pattern.groups.reduce((a, b) => a + b, 0)}/${pattern.den}`;
}
