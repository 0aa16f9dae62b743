// The game's own writes in a real browser, each ended abruptly right after the store
// acknowledged it: a player added, vibration switched off in the settings and an own
// challenge saved, with the analytics events queued meanwhile; the tab's process is then
// SIGKILLed (no unload handler runs) and a new tab of the site finds every one of them.
// The stores' promise is in platform/web/browser_storage.h. Run through scripts/test web.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness.cjs');
const f = require('./flow.cjs');
const d = require('./platform/durability.cjs');

const site = process.env.QUILLORA_WEB_SITE;

// What the page's storage holds of the game's: the roster, the vibration setting, the own
// challenges' file and the queued analytics events.
const kept = () => ({
  roster: localStorage.getItem('quillora/pref/PlayerList') || '',
  vibration: localStorage.getItem('quillora/pref/Vibration'),
  own: Object.keys(localStorage).filter((k) => k.startsWith('quillora/file/') &&
    k.endsWith('/CustomChallenges.json')).map((k) => localStorage.getItem(k)).join(''),
  events: Object.keys(localStorage).filter((k) => k.startsWith('quillora/analytics/')).sort(),
  acknowledged: globalThis.quilloraStorage ? globalThis.quilloraStorage.acknowledged : 0,
});

// Waits until the store has acknowledged what `accept` looks for.
const acknowledged = (page, accept, what) => h.waitFor(page, kept, accept, { what });

test('the game keeps what was acknowledged when its tab is killed', { timeout: 5 * 60 * 1000 }, async (t) => {
  assert.ok(site && fs.existsSync(path.join(site, 'quillora.wasm')), `no site at ${site}: run scripts/web`);
  const { server, chromium } = await h.siteInChromium(t, site);
  let page = await h.phonePage(chromium.browser);
  await page.goto(server.url());
  await f.firstFrame(page);
  await f.onboardingShown(page);
  await f.toPlayersPage(page);

  await f.typeInto(page, 'Input', 'Anna');
  await acknowledged(page, (k) => k.roster.includes('Anna'), 'Anna in the stored roster');
  await f.startTyping(page, 'AddPlayer');
  await page.keyboard.type('Ben');
  await f.typed(page, 'Ben');
  await f.endTyping(page);
  await acknowledged(page, (k) => k.roster.includes('Ben'), 'Ben in the stored roster');

  await f.toPacks(page);
  await h.tap(page, 'Settings');
  await h.tap(page, 'VibrationToggle');
  await acknowledged(page, (k) => k.vibration === 'i0', 'vibration off in the stored settings');

  const before = await page.evaluate(kept);
  assert.ok(before.events.length > 0, 'the screens queued analytics events');

  // The last write is the own challenge's: its tab's process is killed as soon as the game
  // shows it saved (the editor gone, the list back), without waiting for anything else.
  await h.tap(page, 'BtnCustom');  // with no own challenge yet, the panel opens on its editor
  await f.typeInto(page, 'Field', 'Sing the chorus');
  await h.tap(page, 'BtnAdd');
  await h.settledNode(page, 'BtnNew');
  assert.ok(await d.killRenderers(chromium.browser) >= 1);
  await page.close().catch(() => {});

  page = await h.phonePage(chromium.browser);
  await page.goto(server.url());
  await f.firstFrame(page);
  const s = await h.waitScreen(page, (st) => f.buttons(st).includes('Play'), 'the first screen after the kill', 60000);
  assert.deepEqual(s.players, ['Anna', 'Ben']);
  const after = await page.evaluate(kept);
  assert.equal(after.vibration, 'i0');
  assert.ok(after.own.includes('Sing the chorus'));
  for (const event of before.events) assert.ok(after.events.includes(event), `${event} is still queued`);
});
