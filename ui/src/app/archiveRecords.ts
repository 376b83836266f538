// The practice history over the practice archive of this browser profile.
import type { SessionRecord } from "../practice/record";
import { PracticeArchive } from "../storage/archive";
import { STORED } from "../storage/keys";
import { writeStored } from "../storage/stored";
import type { PracticeRecords } from "./effects";

export function archiveRecords(): PracticeRecords {
  let publish: (list: readonly SessionRecord[]) => void = () => undefined;
  let warn: () => void = () => undefined;
  const archive = new PracticeArchive({
    publish: (list) => publish(list),
    mirror: (list) => writeStored(STORED.sessions, list),
    // Settings and presets merged in by another window are not read again yet.
    updated: () => undefined,
    warn: () => warn(),
  });
  return {
    follow: (onPublish, onWarn) => {
      publish = onPublish;
      warn = onWarn;
      void archive.load();
    },
    append: async (record) => void (await archive.append([record])),
  };
}
