// Seeded damage to a file's parsed JSON or to its text, for fuzz loops: each case can be made again
// from its seed.
type Key = string | number;
type Container = Record<Key, unknown>;

const odd: readonly unknown[] = [null, 0, -1, 1.5, 401, 120.05, 1e7, 2 ** 53, "", "x", "0".repeat(64), [], {}, true, [null], { id: "" }];

const isContainer = (value: unknown): value is Container => typeof value === "object" && value !== null;

/** Every place in the tree as its parent and key. */
function places(root: unknown): [Container, Key][] {
  const found: [Container, Key][] = [];
  const visit = (value: unknown) => {
    if (!isContainer(value)) return;
    for (const key of Array.isArray(value) ? value.keys() : Object.keys(value)) {
      found.push([value, key]);
      visit(value[key]);
    }
  };
  visit(root);
  return found;
}

const pick = <T>(list: readonly T[], random: () => number): T => list[Math.floor(random() * list.length)]!;

function changed(value: unknown, random: () => number): unknown {
  if (typeof value === "number") return pick([value + 1, value - 1, value * 10, -value, value + 0.5], random);
  if (typeof value === "string" && value.length > 0) {
    const at = Math.floor(random() * value.length);
    return value.slice(0, at) + pick(["x", "", "=", "0", "\u00e9"], random) + value.slice(at + 1);
  }
  return pick(odd, random);
}

/** A copy of `value` with one to three places deleted, replaced by odd values, by others from the tree, or changed a little. */
export function mutated(value: unknown, random: () => number): unknown {
  const copy = structuredClone(value);
  const times = 1 + Math.floor(random() * 3);
  for (let n = 0; n < times; n += 1) {
    const all = places(copy);
    if (all.length === 0) break;
    const [parent, key] = pick(all, random);
    const kind = Math.floor(random() * 4);
    if (kind === 0) {
      if (Array.isArray(parent)) parent.splice(key as number, 1);
      else delete parent[key];
    } else if (kind === 1) parent[key] = structuredClone(pick(odd, random));
    else if (kind === 2) {
      const [other, otherKey] = pick(all, random);
      parent[key] = structuredClone(other[otherKey]);
    } else parent[key] = changed(parent[key], random);
  }
  return copy;
}

/** The text cut short or with one character changed. */
export function mutatedText(text: string, random: () => number): string {
  const at = Math.floor(random() * text.length);
  return random() < 0.5 ? text.slice(0, at) : text.slice(0, at) + String.fromCharCode(32 + Math.floor(random() * 95)) + text.slice(at + 1);
}
