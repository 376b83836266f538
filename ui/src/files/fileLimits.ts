/** Largest backup read or written, as text and as a file. */
export const maxBackupBytes = 268_435_456;
/** Largest backup text saved as plain JSON; a larger one is saved gzip-compressed. */
export const maxPlainBackupBytes = 8_388_608;
/** Largest pattern or assignment file read. */
export const maxExchangeFileBytes = 15_000_000;
