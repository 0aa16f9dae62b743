// Prepended to the web edition's node programs (the content tools, the test programs): they see
// the environment of the process that runs them, as a desktop program does; emscripten would
// give them only its few defaults.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});

// The page's storage (localStorage), which the web edition keeps preferences, queued analytics
// and the data folder's files in: for node, one that lives as long as the process, so a test
// that starts the app's context again finds what the first one stored, as a reloaded page does.
if (typeof globalThis.localStorage === 'undefined') {
  globalThis.localStorage = (function () {
    var entries = new Map();
    return {
      get length() { return entries.size; },
      key: function (i) { return Array.from(entries.keys())[i] ?? null; },
      getItem: function (k) { return entries.has(k) ? entries.get(k) : null; },
      setItem: function (k, v) { entries.set(String(k), String(v)); },
      removeItem: function (k) { entries.delete(k); },
      clear: function () { entries.clear(); },
    };
  })();
}
