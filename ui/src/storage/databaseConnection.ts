// One connection per indexed database for the whole page, opened on first use, with its stores
// created on the first opening. A failed opening is passed on to that access only, and a connection
// that another window upgrades or deletes is let go: the next access opens again.

export interface DatabaseSpec {
  readonly name: string;
  readonly version: number;
  readonly stores: Readonly<Record<string, string>>;
  /** Stores whose keys the database generates. */
  readonly generated?: readonly string[];
}

/** How an opening failure reaches the caller: `cause` is the request's error or what `open` threw. */
export type OpeningFailure = (cause: unknown) => unknown;

export function databaseConnection(spec: DatabaseSpec, failure: OpeningFailure): () => Promise<IDBDatabase> {
  let connection: Promise<IDBDatabase> | null = null;
  const forget = (opening: Promise<IDBDatabase>) => {
    if (connection === opening) connection = null;
  };
  return () => {
    if (connection !== null) return connection;
    const opening = new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open(spec.name, spec.version);
      request.onupgradeneeded = () => {
        for (const store of Object.values(spec.stores))
          if (!request.result.objectStoreNames.contains(store))
            request.result.createObjectStore(store, spec.generated?.includes(store) ? { autoIncrement: true } : undefined);
      };
      request.onsuccess = () => {
        const database = request.result;
        database.onversionchange = () => {
          database.close();
          forget(opening);
        };
        database.onclose = () => forget(opening);
        resolve(database);
      };
      request.onerror = () => reject(request.error);
    }).catch((cause: unknown) => {
      forget(opening);
      throw failure(cause);
    });
    connection = opening;
    return opening;
  };
}
