// The web edition in a real browser: Debian's chromium, headless, as a phone (390 x 844 at a
// pixel ratio of 3, touch), through a whole first party: the onboarding, two players typed on
// the on-screen keyboard's path (one of them through an input method's composition), the
// packs, spins, cards and Done until the game is over; then a reload that keeps the roster,
// the back gesture closing the top panel, and a reload with the network gone that still plays
// (the service worker). A picture is taken at each step (in QUILLORA_WEB_TEST_OUT) and, when a
// desktop build is given (QUILLORA_DESKTOP), compared with the desktop's tour through the same
// steps at the same size.
//
// The game is served a remote configuration with a short game (three cards), as a content
// server would send it. Run through scripts/test web.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness.cjs');
const f = require('./flow.cjs');
const { readPng, compare } = require('./pictures.cjs');

const site = process.env.QUILLORA_WEB_SITE;
const out = process.env.QUILLORA_WEB_TEST_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-web-'));
const desktop = process.env.QUILLORA_DESKTOP || '';
const kCards = 3;  // cards in the served configuration's game

// Pictures agree with the desktop's when at most this share of their pixels differ by more
// than kLevel in a channel (two rasterisers: SwiftShader here, Mesa's llvmpipe there; they
// agree to within 0.1 % on still screens). The wheel floats and sways for as long as it
// waits for a spin: its picture is taken at the game time the desktop's is, and a frame of
// that swing more or less moves about a hundredth of the picture.
const kLevel = 24;
const kShare = { default: 0.01, wheel: 0.03 };

function shortGameConfig(root) {
  const file = path.join(root, 'content-root', 'config', 'production.json');
  const config = JSON.parse(fs.readFileSync(file, 'utf8'));
  config.GameplayConfig.GameDuration = kCards - 1;
  config.GameplayConfig.GameDurationCrowded = kCards - 1;
  return JSON.stringify(config);
}

const log = (line) => fs.appendFileSync(path.join(out, 'browser.log'), line + '\n');

test('a party on a phone, in the browser', { timeout: 15 * 60 * 1000 }, async (t) => {
  assert.ok(site && fs.existsSync(path.join(site, 'quillora.wasm')), `no site at ${site}: run scripts/web`);
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'browser.log'), '');
  const config = shortGameConfig(site);
  const server = await new h.SiteServer(site, { '/content-root/config/production.json': config }).start();
  const chromium = await h.launchChromium();
  t.after(async () => {
    await chromium.close();
    await server.stop();
  });
  const page = await h.phonePage(chromium.browser, log);
  const shots = [];
  const shoot = async (name, gameTime) => {
    const file = path.join(out, `${String(shots.length + 1).padStart(2, '0')}-${name}.png`);
    if (gameTime === undefined) await h.settledShot(page, file);
    else await h.shotAtGameTime(page, file, gameTime);
    shots.push({ name, file });
    return file;
  };
  const { buttons } = f;

  // The phone's vibrations, as the page hands them to the browser.
  await page.evaluateOnNewDocument(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  // Headless chromium has no on-screen keyboard. A phone's keyboard shrinks the visual
  // viewport (what stays in view) and leaves the page's size alone; the page's visual viewport
  // is the browser's own, except that window.phoneKeyboard(px) takes px off its bottom as a
  // keyboard of that height would, with the viewport's own resize event.
  await page.evaluateOnNewDocument(() => {
    const real = window.visualViewport;
    if (!real) return;
    const view = new EventTarget();
    let cover = 0;
    for (const name of ['width', 'offsetLeft', 'offsetTop', 'pageLeft', 'pageTop', 'scale']) {
      Object.defineProperty(view, name, { get: () => real[name] });
    }
    Object.defineProperty(view, 'height', { get: () => Math.max(0, real.height - cover) });
    real.addEventListener('resize', () => view.dispatchEvent(new Event('resize')));
    real.addEventListener('scroll', () => view.dispatchEvent(new Event('scroll')));
    Object.defineProperty(window, 'visualViewport', { value: view, configurable: true });
    window.phoneKeyboard = (px) => {
      cover = px;
      view.dispatchEvent(new Event('resize'));
    };
  });

  await t.test('first start: the loading screen gives way to the onboarding', async () => {
    await page.goto(server.url('?seed=7'));
    log(`first frame at ${(await f.firstFrame(page)).toFixed(0)} ms`);
    // The canvas has the phone's pixels: its CSS size times the pixel ratio.
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
    });
    assert.deepEqual(size, { w: 1170, h: 2532, cw: 390, ch: 844 });
    await f.onboardingShown(page);
    assert.ok(await page.evaluate(() => document.getElementById('loading').classList.contains('done')),
      'the loading screen went away');
    await shoot('onboarding');
  });

  await t.test('two players typed on the on-screen keyboard', async () => {
    await f.toPlayersPage(page);
    // A tap on the name field: the game edits it and the page's field has the focus (on a
    // phone, the keyboard is up); keys typed there reach the game once.
    await f.startTyping(page, 'Input');
    await page.keyboard.type('Anna');
    assert.equal((await f.typed(page, 'Anna')).input.caret, 4);
    // A slip and its correction, as a keyboard's backspace sends it.
    await page.keyboard.type('x');
    await f.typed(page, 'Annax');
    await page.keyboard.press('Backspace');
    await f.typed(page, 'Anna');
    await f.endTyping(page);

    // The second name through an input method: the word is composed letter by letter (the
    // game has the composition as it grows) and then committed.
    await f.startTyping(page, 'AddPlayer');
    const cdp = await page.createCDPSession();
    for (const part of ['B', 'Be']) {
      await cdp.send('Input.imeSetComposition', { text: part, selectionStart: part.length, selectionEnd: part.length });
      await f.typed(page, part);
    }
    await cdp.send('Input.insertText', { text: 'Ben' });
    await f.typed(page, 'Ben');
    await cdp.detach();
    await f.endTyping(page);
    const s = await h.waitScreen(page, (st) => st.players.includes('Ben') && !st.editing, 'the roster of Anna and Ben');
    assert.deepEqual(s.players, ['Anna', 'Ben']);
    await shoot('players');
  });

  await t.test('the on-screen keyboard: what is edited stays above it', async () => {
    // A third name begun, and the phone's keyboard up over the lower 40 % of the screen.
    await f.startTyping(page, 'AddPlayer');
    const kKeyboard = 340;  // CSS pixels: a phone's keyboard with its row of suggestions
    const seen = h.kPhone.height - kKeyboard;
    const low = await h.settledNode(page, 'AddPlayer', 20000, { tappable: false });
    assert.ok(low.y + low.h > seen, `without a keyboard the add button (${low.y}..${low.y + low.h}) is where the keyboard comes`);
    await page.evaluate((px) => window.phoneKeyboard(px), kKeyboard);
    const lifted = await h.waitFor(page, () => window.quillora.find('AddPlayer'), (r) => r && r.y + r.h <= seen,
      { what: `the add button above the keyboard's top at ${seen}` });
    // The field being typed into is in view, its text as typed, and the page's field with it
    // (where the input method puts its candidates).
    await page.keyboard.type('Cleo');
    await f.typed(page, 'Cleo');
    const field = await page.evaluate(() => {
      const r = document.getElementById('keyboard').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    });
    assert.ok(field.bottom <= seen, `the field (${field.top}..${field.bottom}) is above the keyboard's top at ${seen}`);
    // The picture, with the keyboard's place shaded as a phone would show it.
    await h.settledNode(page, 'AddPlayer', 20000, { tappable: false });
    await page.evaluate((px) => {
      const shade = document.createElement('div');
      shade.id = 'test-keyboard';
      shade.style.cssText = `position:fixed;left:0;right:0;bottom:0;height:${px}px;background:rgba(200,200,210,0.85);z-index:10`;
      document.body.appendChild(shade);
    }, kKeyboard);
    await shoot('keyboard');
    await page.evaluate(() => {
      document.getElementById('test-keyboard').remove();
      window.phoneKeyboard(0);
    });
    // The keyboard goes down with the editing: the list and its button go back.
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await f.typed(page, '');
    await f.endTyping(page);
    await h.waitFor(page, () => window.quillora.find('AddPlayer'),
      (r) => r && Math.abs(r.y - low.y) < 1, { what: `the add button back at ${low.y} (lifted to ${lifted.y})` });
    const s = await h.waitScreen(page, (st) => !st.editing, 'the roster again');
    assert.deepEqual(s.players, ['Anna', 'Ben'], 'the blank row went away');
  });

  await t.test('a still screen draws nothing until something happens', async () => {
    // The players page comes to rest, with no timed step to come: then no frames come at all,
    // until the player does something (here a move of the pointer).
    const still = await h.waitScreen(page, (s) => s.still && s.due === null, 'the screen to be still, nothing due', 60000);
    const frames = await page.evaluate(async () => {
      for (let i = 0; i < 10; ++i) await new Promise((r) => requestAnimationFrame(r));
      return window.quillora.state().frames;
    });
    assert.equal(frames, still.frames, 'no frames over ten animation frames of a still screen');
    const o = await h.canvasOrigin(page);
    await page.mouse.move(o.x + 20, o.y + 20);
    await page.mouse.move(o.x + 24, o.y + 24);
    await h.waitScreen(page, (s) => s.frames > still.frames, 'a frame after the pointer moved');
  });

  await t.test('the packs, spins, cards and Done until the game is over', async () => {
    await f.toPacks(page);
    await shoot('packs');
    // The first touches started the sound (browsers hold audio until the page is touched).
    assert.equal(await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state),
      'running');
    // A finger's drag moves the pack list with it, and a flick keeps it going after the finger
    // is lifted.
    const top = async () => (await h.settledNode(page, 'Cat_6', 20000, { tappable: false })).y;
    const o = await h.canvasOrigin(page);
    const before = await top();
    await page.touchscreen.touchStart(o.x + 195, o.y + 700);
    for (let i = 1; i <= 20; ++i) await page.touchscreen.touchMove(o.x + 195, o.y + 700 - 20 * i);
    await page.touchscreen.touchEnd();
    const dragged = await top();
    assert.ok(dragged < before - 100, `a drag of 400 px moved the list from ${before} to ${dragged}`);
    // A flick of 120 px: the list goes further than the finger did. The finger's last moves and
    // its lift are sent together, so they reach the same frame, as they would on a phone's
    // 60 frames a second (the software rasteriser here draws about ten).
    // The finger rests on the list for a frame first (a still screen wakes at the touch).
    const resting = (await h.waitScreen(page, () => true, 'the game')).frames;
    await page.touchscreen.touchStart(o.x + 195, o.y + 450);
    await h.waitScreen(page, (st) => st.frames > resting, 'a frame with the finger down');
    await Promise.all([page.touchscreen.touchMove(o.x + 195, o.y + 510),
      page.touchscreen.touchMove(o.x + 195, o.y + 570), page.touchscreen.touchEnd()]);
    const glided = await top();
    assert.ok(glided - dragged > 125, `the flick of 120 px moved the list from ${dragged} to ${glided}`);
    // Back to the top of the list, where it began (a long drag down stops at its start).
    await page.touchscreen.touchStart(o.x + 195, o.y + 400);
    for (let i = 1; i <= 20; ++i) await page.touchscreen.touchMove(o.x + 195, o.y + 400 + 20 * i);
    await page.touchscreen.touchEnd();
    assert.equal(await top(), before);
    const wheel = await f.toWheel(page, ['Cat_3', 'Cat_1']);
    // The wheel floats as long as it waits: pictured 4 s after its screen came, as the desktop's.
    await shoot('wheel', wheel.screenSince + 4);
    let s;
    for (let card = 1; card <= kCards; ++card) {
      await f.spinToCard(page);
      if (card === 1) {
        await shoot('card');
        assert.ok((await page.evaluate(() => window.buzzes)).length > 0, 'the phone buzzed for the chosen slice');
      }
      s = await f.done(page);
      assert.equal(/GameOver/.test(s.screen), card === kCards, `after card ${card}: ${s.screen}`);
    }
    await shoot('game-over');
  });

  await t.test('a hidden page stops the game until it is shown again', async () => {
    const setHidden = (hidden) => page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const framesOver = () => page.evaluate(async () => {
      const before = window.quillora.state().frames;
      for (let i = 0; i < 5; ++i) await new Promise((r) => requestAnimationFrame(r));
      return window.quillora.state().frames - before;
    });
    await setHidden(true);
    const hidden = await h.waitScreen(page, (s) => s.hidden, 'the game to see the page hidden');
    assert.equal(await framesOver(), 0, 'no frames while hidden');
    await setHidden(false);
    // Shown again, the game draws (at least the frame that shows it again), still screen or not.
    await h.waitScreen(page, (s) => !s.hidden && s.frames > hidden.frames, 'frames again once shown');
  });

  await t.test('a reload keeps the roster', async () => {
    await page.reload();
    await f.firstFrame(page);
    const s = await h.waitScreen(page, (st) => buttons(st).includes('Play') || buttons(st).includes('Friends'),
      'the first screen after the reload', 60000);
    assert.deepEqual(s.players, ['Anna', 'Ben']);
    assert.ok(!buttons(s).includes('Friends'), 'no onboarding the second time');
    await shoot('roster-reloaded');
  });

  await t.test('the back gesture closes the top panel', async () => {
    await h.tap(page, 'Play');
    const level = await h.waitScreen(page, (s) => s.screen.startsWith('Level') && buttons(s).includes('Settings'),
      'the packs');
    await h.tap(page, 'Settings');
    const open = await h.waitScreen(page, (s) => s.screen !== level.screen, 'the settings panel');
    await page.evaluate(() => history.back());
    await h.waitScreen(page, (s) => s.screen === level.screen, `back from ${open.screen}`);
    // The page is still the game's, its own history entry back in place for the next back.
    assert.equal(await page.evaluate(() => history.state && history.state.quillora), 'back');
  });

  await t.test('with the network off, a reload plays (the service worker)', async () => {
    await h.waitFor(page, () => navigator.serviceWorker.controller !== null, (v) => v === true,
      { what: 'the service worker to control the page' });
    await server.stop();
    await page.setOfflineMode(true);
    await page.reload();
    await f.firstFrame(page);
    await h.waitScreen(page, (s) => s.players.includes('Anna') && s.buttons.some((b) => b.name === 'Play'),
      'the roster offline', 60000);
    await f.toPacks(page);
    await f.toWheel(page, []);  // the packs picked before are still picked
    await f.spinToCard(page);
    await shoot('offline-card');
  });

  await t.test('the pictures agree with the desktop\'s', { skip: !desktop && 'no desktop build given' }, async () => {
    const reference = desktopTour(config);
    const rows = [];
    for (const shot of shots) {
      const ref = reference[shot.name];
      if (!ref) continue;
      const d = compare(readPng(shot.file), readPng(ref), kLevel);
      rows.push({ name: shot.name, share: d.share, mean: d.mean, box: d.box, size: d.sizeMismatch });
    }
    fs.writeFileSync(path.join(out, 'comparison.json'), JSON.stringify(rows, null, 2));
    for (const r of rows) log(`picture ${r.name}: ${(r.share * 100).toFixed(2)} % of pixels differ, mean ${r.mean.toFixed(2)}`);
    // The tour cannot tell when a card's Done takes taps (it is there, hidden, before the card
    // shows), so it stops at the first card; the game over is looked at, not compared.
    assert.ok(rows.length >= 5, 'the steps have desktop pictures');
    for (const r of rows) {
      const allowed = kShare[r.name] ?? kShare.default;
      assert.ok(r.share <= allowed, `${r.name}: ${(r.share * 100).toFixed(2)} % of pixels differ (at most ${allowed * 100} %)`);
    }
  });
});

// The desktop's tour through the same steps, at the phone's size in pixels, offscreen.
function desktopTour(config) {
  const dir = path.join(out, 'desktop');
  fs.rmSync(dir, { recursive: true, force: true });
  const content = path.join(out, 'desktop-content');
  fs.rmSync(content, { recursive: true, force: true });
  fs.cpSync(path.join(site, 'content-root'), content, { recursive: true });
  fs.writeFileSync(path.join(content, 'config', 'production.json'), config);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-desktop-'));
  const script = path.join(out, 'desktop-tour.txt');
  fs.writeFileSync(script, [
    'wait 3', 'shot onboarding',
    'tap Friends', 'tap Survey1Choice2', 'tap Survey2Choice1', 'tap Continue', 'wait 3',
    'tap Input', 'type Anna', 'key Return', 'tap AddPlayer', 'type Ben', 'key Return', 'wait 2', 'shot players',
    'tap Play', 'wait-screen Level 10', 'wait 3.5', 'shot packs',
    'tap Cat_3', 'tap Cat_1', 'tap Play', 'wait-screen Game 10', 'wait 4', 'shot wheel',
    'tap SpinButton', 'wait 14', 'shot card', '',
  ].join('\n'));
  execFileSync(desktop, ['--tour', dir, '--tour-script', script, '--window', '1170x2532', '--seed', '7',
    '--no-sound', '--data-dir', data, '--content-root', `file://${content}`],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', LP_NUM_THREADS: process.env.LP_NUM_THREADS || '2' },
      stdio: ['ignore', 'pipe', 'pipe'] });
  fs.rmSync(data, { recursive: true, force: true });
  const pictures = {};
  for (const f of fs.readdirSync(dir)) {
    const m = /^\d+-(.*)\.png$/.exec(f);
    if (m) pictures[m[1]] = path.join(dir, f);
  }
  return pictures;
}
