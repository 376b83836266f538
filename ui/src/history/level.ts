// Experience from every session: a point per five seconds played and the score's points.
import type { SessionRecord } from "../practice/record";

export function experience(records: readonly SessionRecord[]): number {
  return records.reduce((sum, record) => sum + Math.floor(record.seconds / 5) + (record.score ?? 0), 0);
}

export function level(xp: number): number {
  return 1 + Math.floor(Math.sqrt(xp / 100));
}

export function levelText(records: readonly SessionRecord[]): string {
  const xp = experience(records);
  return `Lv. ${level(xp)} · ${xp} XP`;
}
