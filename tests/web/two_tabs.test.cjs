// Two tabs of the game open at once on one origin, in a real browser: the stores belong to one
// of them at a time (platform/web/browser_storage_pre.js), so neither overwrites what the other
// acknowledged. The second tab says plainly that the game is open in another tab and waits;
// asked to, it takes the game over (the first saves, stops and says where the game went); a
// tab waiting for one that is closed starts by itself. Each tab that starts reads every name
// the tabs before it stored. Run through scripts/test web.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness.cjs');
const f = require('./flow.cjs');

const site = process.env.QUILLORA_WEB_SITE;
const out = process.env.QUILLORA_WEB_TEST_OUT;

const roster = () => localStorage.getItem('quillora/pref/PlayerList') || '';
const notice = () => {
  const box = document.getElementById('elsewhere');
  return {
    shown: !!box && !box.hidden,
    text: box ? document.getElementById('elsewhere-note').textContent : '',
    owner: globalThis.quilloraStorage ? globalThis.quilloraStorage.owner : undefined,
    started: !!window.quillora,
  };
};

test('two tabs of the game: one plays, the other says so and waits', { timeout: 5 * 60 * 1000 }, async (t) => {
  assert.ok(site && fs.existsSync(path.join(site, 'quillora.wasm')), `no site at ${site}: run scripts/web`);
  const { server, chromium } = await h.siteInChromium(t, site);
  const log = out ? (line) => fs.appendFileSync(path.join(out, 'two-tabs.log'), line + '\n') : null;
  if (out) fs.mkdirSync(out, { recursive: true });

  const first = await h.phonePage(chromium.browser, log);
  await first.goto(server.url('?seed=7'));
  await f.firstFrame(first);
  await f.onboardingShown(first);
  assert.equal((await first.evaluate(notice)).owner, 'here');

  // The second tab: the game does not start there, and the tab says why.
  const second = await h.phonePage(chromium.browser, log);
  await second.goto(server.url('?seed=7'));
  const waiting = await h.waitFor(second, notice, (v) => v.shown, { what: 'the second tab to say where the game is' });
  assert.match(waiting.text, /open in another tab/);
  assert.equal(waiting.owner, 'waiting');
  assert.equal(waiting.started, false, "the second tab's game has not started");
  if (out) await second.screenshot({ path: path.join(out, 'two-tabs-waiting.png') });

  // The first tab goes on and stores a name (the tab in front is the one that gets touches;
  // the other one is hidden meanwhile).
  await first.bringToFront();
  await f.toPlayersPage(first);
  await f.typeInto(first, 'Input', 'Anna');
  await h.waitFor(first, roster, (v) => v.includes('Anna'), { what: 'Anna stored' });

  // Play here, in the second tab: the first one gives the game up, stops and says so.
  await second.bringToFront();
  await second.tap('#elsewhere-here');
  const stopped = () => ({ closed: !!globalThis.quilloraStorage.closed, hidden: window.quillora.state().hidden });
  const gone = await h.waitFor(first, notice, (v) => v.owner === 'elsewhere' && v.shown,
    { what: 'the first tab to give the game up' });
  Object.assign(gone, await first.evaluate(stopped));
  assert.equal(gone.hidden, true, "the first tab's game stopped");
  assert.match(gone.text, /playing in another tab/);
  assert.equal(gone.closed, true, 'the first tab stores nothing any more');
  if (out) await first.screenshot({ path: path.join(out, 'two-tabs-elsewhere.png') });

  // The second tab starts, with the name the first stored, and stores one of its own.
  await f.firstFrame(second);
  assert.equal((await second.evaluate(notice)).shown, false, 'the notice went away');
  await h.waitScreen(second, (s) => s.players.includes('Anna'), 'Anna in the second tab', 60000);
  await f.toPlayersPage(second);
  await f.typeInto(second, 'AddPlayer', 'Ben');
  await h.waitFor(second, roster, (v) => v.includes('Anna') && v.includes('Ben'), { what: 'Anna and Ben stored' });
  // The first tab, shown again, stays stopped: its game would only hold yesterday's roster.
  await first.bringToFront();
  await h.waitFor(first, () => document.visibilityState, (v) => v === 'visible', { what: 'the first tab in view' });
  assert.equal((await first.evaluate(() => window.quillora.state().hidden)), true);
  await first.close();
  await second.bringToFront();

  // A third tab waits for the second; closed, the second lets it start by itself.
  const third = await h.phonePage(chromium.browser, log);
  await third.goto(server.url('?seed=7'));
  await h.waitFor(third, notice, (v) => v.owner === 'waiting', { what: 'the third tab to wait' });
  await second.close();
  await f.firstFrame(third);
  const s = await h.waitScreen(third, (st) => st.players.length >= 2, 'the roster in the third tab', 60000);
  assert.deepEqual(s.players, ['Anna', 'Ben']);
  assert.equal((await third.evaluate(notice)).owner, 'here');
});
