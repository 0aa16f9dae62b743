// The page around the game: it loads the game's module into the canvas and gives it the habits
// of a phone's app. The game's own side of this is app/web_page.cpp (Module.quillora).
//   - the canvas fills the safe area at the screen's pixel ratio (SDL follows its CSS size);
//   - touches are the game's: no scrolling, zooming, long-press menus or delayed clicks;
//   - the back gesture or button (browser history) is the game's back, as Escape on a desktop;
//   - the on-screen keyboard types into a hidden field whose edits go into the game's input;
//   - sound starts with the first touch (browsers keep audio silent until then);
//   - a hidden page pauses the game and saves; the page works offline through sw.js.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const field = document.getElementById('keyboard');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingNote = document.getElementById('loading-note');
  const query = new URLSearchParams(location.search);

  // What the page measured, for the browser tests and the figures (read through window.quillora).
  const stats = {
    started: performance.now(),
    firstFrame: null,  // ms since the page's navigation started
    frames: 0,
    work: [],          // the game's own time per frame, ms (the last few thousand)
    intervals: [],     // time between frames as the browser shows them, ms
    lastFrameAt: null,
  };
  const kMaxSamples = 4000;

  function keep(list, value) {
    list.push(value);
    if (list.length > kMaxSamples) list.splice(0, list.length - kMaxSamples);
  }

  // --- loading -------------------------------------------------------------------------------
  function progress(done, total, note) {
    if (total > 0) loadingFill.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
    if (note !== undefined) loadingNote.textContent = note;
  }

  function fail(text) {
    loading.classList.remove('done');
    loading.classList.add('failed');
    progress(0, 0, text);
  }

  // --- the drawing context -------------------------------------------------------------------
  // A browser takes a while to make a WebGL context (on a phone it may start its GPU side
  // first), and the page's main thread waits meanwhile. So the page makes the game's context
  // while the module is still arriving and compiling beside the main thread: as soon as
  // quillora.js has asked for both (its preInit). The game's window takes this context over
  // (-sGL_PREINITIALIZED_CONTEXT) instead of making one of its own, so its attributes are the
  // ones the game asks for (app/window.cpp): alpha, depth, and no multisampling (the window has
  // none; the wheel's 3D pass samples into a target of its own). The extensions the module turns on as it takes a
  // context are turned on here too, for the same reason (each is a round trip to the GPU side).
  const kContextAttributes = {
    alpha: true, depth: true, stencil: false, antialias: false,
  };
  function makeContext() {
    // At the screen's pixels from the start, as SDL sizes it (CSS size times the pixel ratio,
    // cut to whole pixels), so the window's first frame needs no new drawing buffer.
    const r = canvas.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) {
      canvas.width = Math.floor(r.width * window.devicePixelRatio);
      canvas.height = Math.floor(r.height * window.devicePixelRatio);
    }
    performance.mark('quillora-module');
    let gl = null;
    try {
      gl = canvas.getContext('webgl2', kContextAttributes);
    } catch (e) { /* as no context */ }
    if (!gl) {
      fail('This browser cannot draw Quillora (it needs WebGL 2).');
      return;
    }
    for (const name of gl.getSupportedExtensions() || []) {
      if (!name.includes('lose_context') && !name.includes('debug')) gl.getExtension(name);
    }
    Module.preinitializedWebGLContext = gl;
    performance.mark('quillora-context');
  }

  // --- the module ----------------------------------------------------------------------------
  // A few settings may come with the link (?language=French, ?seed=7); the rest is the game's.
  const kLinkOptions = ['language', 'seed', 'echo-log', 'report-state'];
  const args = [];
  for (const name of kLinkOptions) {
    if (!query.has(name)) continue;
    const value = query.get(name);
    args.push(value === '' ? `--${name}` : `--${name}=${value}`);
  }

  let totalDependencies = 0;
  const Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      // The file packager reports "Downloading data... (done/total)".
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) progress(Number(m[1]), Number(m[2]), 'Loading\u2026');
    },
    monitorRunDependencies(left) {
      totalDependencies = Math.max(totalDependencies, left);
    },
    onAbort(what) {
      fail('Quillora stopped: ' + what + '. Reload the page to play again.');
    },
  };
  Module.preInit = [makeContext];
  window.Module = Module;

  // --- canvas size and orientation ---------------------------------------------------------
  // SDL sizes the canvas's pixels from its CSS size times the pixel ratio when the window's
  // "resize" event comes. A change of the safe area or of the toolbars changes the CSS size
  // without one, so the page sends it whenever the canvas's box changes.
  let lastBox = '';
  function boxChanged() {
    const r = canvas.getBoundingClientRect();
    const box = `${r.width}x${r.height}@${window.devicePixelRatio}`;
    if (box === lastBox) return;
    lastBox = box;
    window.dispatchEvent(new Event('resize'));
  }
  if (window.ResizeObserver) new ResizeObserver(() => boxChanged()).observe(canvas);
  window.addEventListener('orientationchange', () => requestAnimationFrame(boxChanged));
  // A move to a screen of another pixel ratio (or a browser zoom) changes no CSS size.
  function watchPixelRatio() {
    const q = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    q.addEventListener('change', () => {
      boxChanged();
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  // --- touch: the game's, not the page's -----------------------------------------------------
  const stop = (e) => e.preventDefault();
  // No scrolling, pull-to-refresh or pinch zoom (touch-action: none does most of it; older
  // browsers need the events cancelled).
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop);
  document.addEventListener('dblclick', stop);
  canvas.addEventListener('contextmenu', stop);
  // A click on the canvas keeps the keyboard's field focused (a desktop browser's mouse).
  canvas.addEventListener('mousedown', (e) => {
    if (keyboard.editing) e.preventDefault();
  });

  // --- sound after the first touch --------------------------------------------------------------
  // Browsers start every AudioContext suspended until the page is touched. SDL makes the
  // game's context after the first frame; each gesture resumes it until it plays.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  let soundAllowed = false;
  function unlockSound() {
    soundAllowed = true;
    const ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(() => {});
  }

  // --- the back gesture ----------------------------------------------------------------------
  // The page keeps one history entry of its own above where it was opened. The back gesture
  // leaves it: the game goes back (a panel closes, the keyboard ends) and the entry is put
  // back. When the game has nothing to go back to, the browser goes back as it would have.
  // Browsers skip entries a page adds before the player touched it, so the entry is added
  // with the first touch.
  const kGuard = { quillora: 'back' };
  function guardHistory() {
    if (!history.state || history.state.quillora !== 'back') history.pushState(kGuard, '');
  }
  let leaving = false;
  window.addEventListener('popstate', () => {
    if (leaving || (history.state && history.state.quillora === 'back')) return;
    const game = Module.quillora;
    if (game && game.back()) {
      history.pushState(kGuard, '');
    } else {
      leaving = true;
      history.back();
    }
  });

  function onGesture() {
    unlockSound();
    guardHistory();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  }

  // --- the on-screen keyboard ------------------------------------------------------------------
  // While the game edits a text, the hidden field holds the same text with the same selection,
  // and has the focus, so a phone shows its keyboard and its input method works on it as on any
  // field: typing, deleting, autocorrection and composition (the letters of a word being
  // composed are in the game's input as they are composed, then replaced by what is chosen).
  // Each change of the field is handed to the game as the range of characters it replaced.
  // Keys pressed in the field are the field's, never also the game's (SDL listens to the whole
  // window for keys and would type them a second time).
  const keyboard = {
    editing: false,
    composing: false,
    value: '',  // the field's text as the game last had it
  };

  const chars = (text) => Array.from(text);
  // Character (code point) index -> UTF-16 index in `text`, and back.
  function toUnits(text, index) {
    return chars(text).slice(0, index).join('').length;
  }
  function toChars(text, units) {
    return chars(text.slice(0, units)).length;
  }

  function syncFromGame() {
    const game = Module.quillora;
    const input = game && game.input();
    if (!input) return false;
    keyboard.value = input.text;
    field.value = input.text;
    const a = toUnits(input.text, input.anchor);
    const c = toUnits(input.text, input.caret);
    try {
      field.setSelectionRange(Math.min(a, c), Math.max(a, c), c < a ? 'backward' : 'forward');
    } catch (e) { /* a field without focus on some browsers */ }
    return true;
  }

  function placeField(x, y, w, h) {
    const r = canvas.getBoundingClientRect();
    field.style.left = `${r.left + x}px`;
    field.style.top = `${r.top + y}px`;
    field.style.width = `${Math.max(1, w)}px`;
    field.style.height = `${Math.max(1, h)}px`;
  }

  function keyboardOn(x, y, w, h) {
    placeField(x, y, w, h);
    if (keyboard.editing) return;
    keyboard.editing = true;
    keyboard.composing = false;
    syncFromGame();
    field.focus({ preventScroll: true });
    syncFromGame();  // the selection again, now that the field has the focus
    tellCover();
  }

  function keyboardOff() {
    if (!keyboard.editing) return;
    keyboard.editing = false;
    keyboard.composing = false;
    if (document.activeElement === field) field.blur();
    field.value = '';
    keyboard.value = '';
    tellCover();
  }

  // A phone's keyboard covers the bottom of the page without resizing it: what stays in view
  // (the visual viewport) ends above the keyboard. The game is told how much of its canvas is
  // covered and lifts what is being edited above it, as on a phone's own app.
  let lastCover = -1;
  function tellCover() {
    const game = Module.quillora;
    const view = window.visualViewport;
    if (!game) return;
    let cover = 0;
    if (view && keyboard.editing) {
      const r = canvas.getBoundingClientRect();
      cover = Math.max(0, Math.round(r.bottom - (view.offsetTop + view.height)));
    }
    if (cover === lastCover) return;
    lastCover = cover;
    game.keyboardHeight(cover);
  }
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', tellCover);
    window.visualViewport.addEventListener('scroll', tellCover);
  }

  field.addEventListener('input', () => {
    const game = Module.quillora;
    if (!keyboard.editing || !game) return;
    const before = chars(keyboard.value);
    const after = chars(field.value);
    let start = 0;
    while (start < before.length && start < after.length && before[start] === after[start]) ++start;
    let end = 0;
    while (end < before.length - start && end < after.length - start &&
           before[before.length - 1 - end] === after[after.length - 1 - end]) ++end;
    const inserted = after.slice(start, after.length - end).join('');
    if (start !== before.length - end || inserted) {
      game.edit(start, before.length - end, inserted);
    }
    keyboard.value = field.value;
    // The game may keep less than was typed (its length limit): the field follows, except in
    // the middle of a composition, which the input method owns.
    if (!keyboard.composing) {
      const input = game.input();
      if (input && input.text !== field.value) syncFromGame();
      else sendSelection();
    }
  });
  field.addEventListener('compositionstart', () => { keyboard.composing = true; });
  field.addEventListener('compositionend', () => {
    keyboard.composing = false;
    const game = Module.quillora;
    const input = game && game.input();
    if (input && input.text !== field.value) syncFromGame();
  });

  function sendSelection() {
    const game = Module.quillora;
    if (!keyboard.editing || keyboard.composing || !game) return;
    const text = field.value;
    const forward = field.selectionDirection !== 'backward';
    const s = toChars(text, field.selectionStart), e = toChars(text, field.selectionEnd);
    game.select(forward ? s : e, forward ? e : s);
  }
  document.addEventListener('selectionchange', () => {
    if (document.activeElement === field) sendSelection();
  });

  for (const type of ['keydown', 'keypress', 'keyup']) {
    field.addEventListener(type, (e) => {
      e.stopPropagation();
      if (type !== 'keydown' || e.isComposing) return;
      if (e.key === 'Enter' || e.key === 'Escape' || e.key === 'Tab') {
        e.preventDefault();
        const game = Module.quillora;
        if (game) game.key(e.key === 'Escape' ? 'Escape' : 'Return');
      }
    });
  }
  // The player closed the keyboard (a phone's "done", or another field of the browser): the
  // game's editing ends too. Leaving the page is not that.
  field.addEventListener('blur', () => {
    if (!keyboard.editing || document.hidden || !document.hasFocus()) return;
    const game = Module.quillora;
    if (game) game.key('Return');
  });

  // --- a hidden page -------------------------------------------------------------------------
  // A page out of sight may be stopped or killed with no further word: the game pauses and
  // saves as soon as it is hidden, and again when the page is being left.
  function pageHidden() {
    const ctx = audioContext();
    if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
    if (Module.quillora) Module.quillora.hidden();
    // The game's stores hand every change to the browser as it is made; this is where any
    // store that held one back would give it up.
    const storage = globalThis.quilloraStorage;
    if (storage && storage.flush) storage.flush();
    stats.lastFrameAt = null;
  }
  function pageShown() {
    if (storesElsewhere) return;
    if (Module.quillora) Module.quillora.shown();
    if (soundAllowed) unlockSound();
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? pageHidden() : pageShown()));
  window.addEventListener('pagehide', pageHidden);
  document.addEventListener('freeze', pageHidden);
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) pageShown();
  });

  // --- one tab at a time ----------------------------------------------------------------------
  // The game's stores belong to one tab of the site (platform/web/browser_storage_pre.js). A
  // second tab waits, says so, and starts by itself when the first one closes, or at once if
  // the player asks for it here: the first tab then saves, stops and says where the game went.
  const elsewhere = document.getElementById('elsewhere');
  const elsewhereNote = document.getElementById('elsewhere-note');
  const elsewhereButton = document.getElementById('elsewhere-here');
  let storesElsewhere = false;
  let waitingNote = 0;
  function showElsewhere(text) {
    elsewhereNote.textContent = text;
    elsewhere.hidden = false;
  }
  window.addEventListener('quillora-stores', (e) => {
    clearTimeout(waitingNote);
    if (e.detail === 'waiting') {
      // A reload waits a moment for its own previous page to let go: no note for that.
      waitingNote = setTimeout(() => showElsewhere(
        'Quillora is already open in another tab. It starts here as soon as that tab is closed.'), 400);
      elsewhereButton.onclick = () => {
        const storage = globalThis.quilloraStorage;
        if (storage && storage.takeOver) storage.takeOver();
      };
    } else if (e.detail === 'elsewhere') {
      storesElsewhere = true;
      const ctx = audioContext();
      if (ctx && ctx.state === 'running') ctx.suspend().catch(() => {});
      if (Module.quillora) Module.quillora.hidden();
      keyboardOff();
      showElsewhere('Quillora is playing in another tab now.');
      elsewhereButton.onclick = () => location.reload();
    } else {
      elsewhere.hidden = true;
    }
  });

  // --- what the game tells the page ----------------------------------------------------------
  window.quilloraPage = {
    bound(game) {
      window.quillora = Object.assign(game, { stats, keyboardField: () => field.value });
    },
    frame(n, seconds) {
      const now = performance.now();
      stats.frames = n;
      keep(stats.work, seconds * 1000);
      if (stats.lastFrameAt !== null) keep(stats.intervals, now - stats.lastFrameAt);
      stats.lastFrameAt = now;
      if (n === 1) {
        stats.firstFrame = now;
        performance.mark('quillora-first-frame');
        progress(1, 1);
        loading.classList.add('done');
        setTimeout(() => { loading.hidden = true; }, 400);
      }
    },
    // The screen is still: no frames come until something happens (the time between two
    // frames then is no frame time).
    still() {
      stats.lastFrameAt = null;
    },
    keyboard(editing, x, y, w, h) {
      if (editing) keyboardOn(x, y, w, h);
      else keyboardOff();
    },
  };

  // --- offline ---------------------------------------------------------------------------------
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !query.has('no-offline')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('offline play unavailable: ' + e));
    });
  }
})();
