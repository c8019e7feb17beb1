// The store's folder on IndexedDB. Before the game starts, the folder is read back from the
// browser's storage; after each commit of the store (engine/store calls slStoreCommitted) it is
// written back, and only once that write finished is the commit on the device. A browser that
// refuses its storage (private windows, a full disk) is told to the player once; play goes on
// from memory.
Module.slStorage = {
  folder: "/home/web_user/.local/share/strikeline",
  ready: false,      // the folder was read back (or the browser refused)
  refused: "",       // why the browser's storage could not be used, once known
  running: false,    // a write to IndexedDB is under way
  again: false,      // a commit came while it ran: write once more when it ends
  commits: 0,        // commits the page was told of
  synced: 0,         // of those, the ones whose bytes IndexedDB has
  waiters: [],       // [commit number, resolve] of flushes waiting for their write

  refuse(err) {
    if (this.refused) return;
    this.refused = String(err && err.message ? err.message : err);
    console.warn("store: the browser refused its storage (" + this.refused +
                 "); progress is kept in memory until the page closes");
    if (Module.slStorageRefused) Module.slStorageRefused(this.refused);
  },

  sync() {
    if (this.running) { this.again = true; return; }
    this.running = true;
    const upTo = this.commits;
    FS.syncfs(false, (err) => {
      this.running = false;
      if (err) {
        this.refuse(err);
      } else {
        this.synced = upTo;
        console.info("store: commit " + upTo + " is on IndexedDB");
      }
      // A refused write leaves the flushes waiting on it with false.
      this.waiters = this.waiters.filter(([n, resolve]) => {
        if (err) { resolve(false); return false; }
        if (n <= this.synced) { resolve(true); return false; }
        return true;
      });
      if (this.again) { this.again = false; this.sync(); }
    });
  },

  // A promise of true once everything committed so far is on IndexedDB.
  written() {
    if (this.refused) return Promise.resolve(false);
    if (this.synced >= this.commits && !this.running) return Promise.resolve(true);
    return new Promise((resolve) => this.waiters.push([this.commits, resolve]));
  },
};

Module.slStoreCommitted = function () {
  const s = Module.slStorage;
  s.commits++;
  if (!s.refused) s.sync();
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const s = Module.slStorage;
  FS.mkdirTree(s.folder);
  try {
    FS.mount(IDBFS, {}, s.folder);
  } catch (e) {
    s.refuse(e);
    s.ready = true;
    return;
  }
  addRunDependency("slStorage");
  FS.syncfs(true, (err) => {
    if (err) s.refuse(err);
    s.ready = true;
    removeRunDependency("slStorage");
  });
});
