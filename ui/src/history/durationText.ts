// Practice time as the History tab writes it.

/** A total: hours and minutes from one hour on, else minutes and seconds. */
export function totalTimeText(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds));
  if (whole >= 3600) return `${Math.floor(whole / 3600)}h ${Math.floor((whole % 3600) / 60)}m`;
  return `${Math.floor(whole / 60)}m ${whole % 60}s`;
}

/** One session: minutes and seconds from a minute on, else seconds. */
export function sessionTimeText(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds));
  return whole >= 60 ? `${Math.floor(whole / 60)}m ${whole % 60}s` : `${whole}s`;
}
