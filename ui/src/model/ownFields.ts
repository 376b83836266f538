// Stored and received data are plain JSON objects, and JSON may hold keys named like members of
// Object.prototype ("__proto__", "valueOf", "hasOwnProperty", ...). Looked up on a plain object,
// such a name finds the inherited member; kept as data, it shadows the member for every later
// caller. Neither is ever a field of ours.

/** True for a name that Object.prototype has (including "__proto__"). */
export function isPrototypeMemberName(name: string): boolean {
  return name in Object.prototype;
}

/** A JSON.parse reviver that leaves every key named like an Object.prototype member out, at any depth. */
export function withoutPrototypeMembers(key: string, value: unknown): unknown {
  return isPrototypeMemberName(key) ? undefined : value;
}

/** The entry of a lookup table for a field name: its own entries only, never an inherited member. */
export function ownEntry<T>(table: Readonly<Record<string, T>>, name: string): T | undefined {
  return Object.hasOwn(table, name) ? table[name] : undefined;
}
