// The second copy of the page's stores (platform/web/browser_storage.h), linked before the
// module's own code (--pre-js). localStorage keeps every acknowledged change through the end
// of the tab, but the browser writes it to disk only within seconds, so a browser that is
// itself killed in those seconds (a phone's system ending it in the background) loses the
// last changes. Every change therefore also goes into IndexedDB, in one transaction a turn of
// the page's event loop; a transaction that completed is on disk (measured: it survives the
// whole browser being SIGKILLed right after).
//
// Both copies carry a generation, raised by every change. Before the module starts, the copy
// with the higher generation wins: IndexedDB's replaces localStorage's entries after the
// browser lost the latter's last changes, and localStorage's replaces IndexedDB's after a tab
// ended before its last transaction completed. A page without IndexedDB, or whose IndexedDB
// does not answer within two seconds of the script's start, starts on localStorage alone.
//
// globalThis.quilloraStorage.generation counts the changes, onDisk the ones IndexedDB holds;
// flush() answers {acknowledged, waiting, done}, `done` a promise that settles once every change
// made so far is on disk (at once when there is no IndexedDB).
//
// One tab at a time. Two tabs of the game on one origin share localStorage and IndexedDB but
// each holds the game's state in its own memory, so both writing would overwrite each other's
// acknowledged changes (and mix their generations). The page's stores are therefore owned by
// one tab, through a Web Lock ("quillora-stores") held for the tab's life: a tab that finds it
// taken waits before its module starts, and starts by itself once the other tab closes. It may
// also ask for the stores (takeOver(), over a BroadcastChannel): the owner then refuses every
// further change, waits until what it acknowledged is on disk and lets the lock go.
// globalThis.quilloraStorage.owner says where the stores are: "here", "waiting" (another tab
// has them) or "elsewhere" (given away); each change of it is also a "quillora-stores" event
// on the page's window. A browser without Web Locks runs every tab as before.

(function() {
  var kPrefix = "quillora/";
  var kGeneration = "quillora/generation";
  var kProbe = "quillora/probe";
  var s = globalThis.quilloraStorage || (globalThis.quilloraStorage = {});
  if (s.journal) return;  // another module of the page has set the copy up

  function area() {
    try {
      return globalThis.localStorage || null;
    } catch (e) {
      return null;
    }
  }
  function ours(key) {
    return key !== null && key.startsWith(kPrefix) && key !== kProbe;
  }
  function localEntries(storage) {
    var all = new Map();
    for (var i = 0; i < storage.length; i++) {
      var key = storage.key(i);
      if (ours(key)) all.set(key, storage.getItem(key));
    }
    return all;
  }

  s.generation = 0;
  s.onDisk = 0;
  s.db = null;
  var pending = new Map();
  var scheduled = false;
  var waiters = [];

  function settle() {
    var still = [];
    waiters.forEach(function(w) {
      if (s.onDisk >= w.generation || !s.db) w.resolve(true);
      else still.push(w);
    });
    waiters = still;
  }

  function commit() {
    scheduled = false;
    if (!s.db || pending.size === 0) return settle();
    var changes = pending;
    pending = new Map();
    var generation = s.generation;
    var tx;
    try {
      tx = s.db.transaction("entries", "readwrite");
      var store = tx.objectStore("entries");
      changes.forEach(function(value, key) {
        if (value === null) store.delete(key);
        else store.put(value, key);
      });
    } catch (e) {
      return settle();
    }
    tx.oncomplete = function() {
      if (generation > s.onDisk) s.onDisk = generation;
      settle();
    };
    tx.onerror = tx.onabort = function() { settle(); };
  }

  // Called by the store for every change it acknowledged (a null value: removed).
  s.journal = function(key, value) {
    s.generation++;
    var storage = area();
    try {
      if (storage) storage.setItem(kGeneration, String(s.generation));
    } catch (e) {
      // a full storage refuses the counter too; the IndexedDB copy still has it
    }
    pending.set(key, value);
    pending.set(kGeneration, String(s.generation));
    if (!scheduled) {
      scheduled = true;
      Promise.resolve().then(commit);
    }
  };

  s.flush = function() {
    var acknowledged = s.acknowledged || 0;
    var waiting = s.db ? s.generation - s.onDisk : 0;
    var done = new Promise(function(resolve) {
      waiters.push({generation: s.generation, resolve: resolve});
      settle();
    });
    return {acknowledged: acknowledged, waiting: waiting, done: done};
  };

  // Makes the two copies agree, before the module reads either.
  function reconcile(db, copy) {
    var storage = area();
    var local = storage ? localEntries(storage) : new Map();
    var localGeneration = Number(local.get(kGeneration) || 0);
    var diskGeneration = Number(copy.get(kGeneration) || 0);
    if (storage && copy.has(kGeneration) && diskGeneration > localGeneration) {
      local.forEach(function(value, key) {
        if (!copy.has(key)) storage.removeItem(key);
      });
      copy.forEach(function(value, key) {
        if (local.get(key) !== value) storage.setItem(key, value);
      });
      s.generation = s.onDisk = diskGeneration;
      return;
    }
    s.generation = Math.max(localGeneration, diskGeneration);
    if (copy.has(kGeneration) && localGeneration === diskGeneration) {
      s.onDisk = diskGeneration;
      return;
    }
    // IndexedDB is behind, or has never had a whole copy: it gets one.
    local.set(kGeneration, String(s.generation));
    var tx = db.transaction("entries", "readwrite");
    var store = tx.objectStore("entries");
    store.clear();
    local.forEach(function(value, key) { store.put(value, key); });
    var generation = s.generation;
    tx.oncomplete = function() {
      if (generation > s.onDisk) s.onDisk = generation;
      settle();
    };
  }

  function restore(done) {
    var finished = false;
    function finish() {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done();
    }
    var timer = setTimeout(finish, 2000);
    var open;
    try {
      if (!globalThis.indexedDB || !area()) return finish();
      open = globalThis.indexedDB.open("quillora", 1);
    } catch (e) {
      return finish();
    }
    open.onupgradeneeded = function() { open.result.createObjectStore("entries"); };
    open.onerror = open.onblocked = finish;
    open.onsuccess = function() {
      var db = open.result;
      var copy = new Map();
      try {
        var cursor = db.transaction("entries").objectStore("entries").openCursor();
        cursor.onerror = finish;
        cursor.onsuccess = function(event) {
          var at = event.target.result;
          if (at) {
            copy.set(at.key, at.value);
            at.continue();
            return;
          }
          if (finished) return;  // too late: this run goes on without the copy
          try {
            reconcile(db, copy);
            s.db = db;
          } catch (e) {
            s.db = null;
          }
          finish();
        };
      } catch (e) {
        finish();
      }
    };
  }

  function announce(owner) {
    s.owner = owner;
    try {
      if (typeof globalThis.dispatchEvent === "function" && typeof CustomEvent === "function")
        globalThis.dispatchEvent(new CustomEvent("quillora-stores", {detail: owner}));
    } catch (e) {
      // a host without events: the state is still in s.owner
    }
  }

  var kLock = "quillora-stores";
  // Runs `then` once this tab owns the stores.
  function own(then) {
    var locks = globalThis.navigator && globalThis.navigator.locks;
    if (!locks || typeof locks.request !== "function") {
      announce("here");
      return then();
    }
    var release;
    var held = new Promise(function(resolve) { release = resolve; });
    var channel = null;
    try {
      channel = new BroadcastChannel(kLock);
    } catch (e) {
      channel = null;
    }
    function granted() {
      announce("here");
      if (channel)
        channel.onmessage = function(event) {
          if (event.data === "take-over") giveAway();
        };
      then();
      return held;
    }
    // Every change refused from now on; the lock goes once the acknowledged ones are on disk.
    function giveAway() {
      if (s.closed) return;
      s.closed = true;
      announce("elsewhere");
      s.flush().done.then(function() { release(true); });
    }
    s.takeOver = function() {
      if (channel && s.owner === "waiting") channel.postMessage("take-over");
    };
    locks.request(kLock, {ifAvailable: true}, function(lock) {
      return lock ? granted() : false;
    }).then(function(got) {
      if (got !== false) return;
      announce("waiting");
      return locks.request(kLock, granted);
    }).catch(function() {
      if (!s.owner || s.owner === "waiting") granted();
    });
  }

  // The copy is read while the module's wasm loads (once this tab owns it); the module's start
  // waits only for what is left of it. restoreMs says how long it took.
  var started = Date.now();
  var restored = false;
  var whenRestored = null;
  own(function() {
    restore(function() {
      restored = true;
      s.restoreMs = Date.now() - started;
      if (whenRestored) whenRestored();
    });
  });
  Module["preRun"] = [].concat(Module["preRun"] || [], [function() {
    if (restored) return;
    addRunDependency("quillora-storage");
    whenRestored = function() { removeRunDependency("quillora-storage"); };
  }]);
})();
