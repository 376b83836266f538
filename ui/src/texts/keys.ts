// Keys of the two built-in tables, in table order.
export const SHORT_KEY_LIST =
  "metro practice tuner history settings start stop tap rhythm meter div sound vol count bar mic editor save load done goal time daily score on off language theme train play pad clear";

export const LONG_KEY_LIST =
  "beatNumber showBeat zoomArm close exitFull textSize silence photo photoHelp photoRetry motion strikes motionHelp ensemble lead join pairHelp showA showB scan camera disconnect pairError assignment taskName sendTask interrupted normal days achievements forecast localVoice repeatBar digital pendulum stage pro coach go preset set track group swing unit poly basic compound drums instrument lessons expert adaptive ramp gap random challenge timer minutes library file export undo copy paste empty early late center miss extra combo weak micHelp headphones cal calKeep calPhones calApplied calRetry calHelp error device check listen reference vibrate backup restore feedback support share rate review privacy dailyGoal streak best week month recent result try add previous pedal lock unlock playSet next voice tip strong weakBeat rest first loop trackFile ready fileHelp alert live low medium high boutique recital finish weight engrave wear keep cabinet reprise focusReview incomplete triplet countNote routine warmUp mainSet pauseTime recap repetition intervals playingTime echo yourTurn firstLine chapter progress allHistory anyInstrument anySong page master myClick clipShare clipLost";

// Tail-recursive so the long key list stays within the compiler's depth limit.
type Words<S extends string, Found extends string = never> = S extends `${infer Head} ${infer Tail}`
  ? Words<Tail, Found | Head>
  : Found | S;

export type ShortKey = Words<typeof SHORT_KEY_LIST>;
export type LongKey = Words<typeof LONG_KEY_LIST>;
export type TextKey = ShortKey | LongKey;
