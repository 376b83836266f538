// "Speak plan": the plan read aloud by a voice of the interface language on this machine.

/** The first local voice of the language, or null when this machine has none. */
export function localVoice(lang: string): SpeechSynthesisVoice | null {
  if (typeof speechSynthesis === "undefined") return null;
  const base = lang.toLowerCase().split("-")[0] ?? lang;
  const exact = lang.toLowerCase();
  const voices = speechSynthesis.getVoices().filter((voice) => voice.localService);
  return voices.find((voice) => voice.lang.toLowerCase() === exact) ?? voices.find((voice) => voice.lang.toLowerCase().split(/[-_]/)[0] === base) ?? null;
}

export const speechAvailable = () => typeof speechSynthesis !== "undefined" && typeof SpeechSynthesisUtterance !== "undefined";

/** Speaks the pieces joined by ". "; false when there is no local voice for the language. */
export function speak(pieces: readonly string[], lang: string): boolean {
  const voice = localVoice(lang);
  if (!voice) return false;
  const utterance = new SpeechSynthesisUtterance(pieces.filter((piece) => piece !== "").join(". "));
  utterance.voice = voice;
  utterance.lang = voice.lang;
  speechSynthesis.cancel();
  speechSynthesis.speak(utterance);
  return true;
}
