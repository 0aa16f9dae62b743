// An acknowledged write survives the tab ending abruptly right after it: killed (its process
// SIGKILLed), closed without unload handlers, or reloaded; for the roster, a setting, own
// challenges and a queued analytics event, each written through the web edition's real stores.
//
//   QUILLORA_WEB_PLATFORM_PAGE=<folder of driver.html, platform_driver.js and .wasm>
//   QUILLORA_WEB_TEST_MODULES=<folder of node_modules with puppeteer-core>
//   node --test tests/web/platform/storage_durability.test.cjs
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, before, test } = require('node:test');
const d = require('./durability.cjs');

const root = process.env.QUILLORA_WEB_PLATFORM_PAGE;
if (!root) throw new Error('QUILLORA_WEB_PLATFORM_PAGE must name the driver page folder');

let site, browser, profile;
before(async () => {
  site = await d.serve(root);
  profile = d.tempProfile();
  browser = await d.launch(profile);
});
after(async () => {
  await browser.close().catch(() => {});
  site.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

const kEverything = { roster: true, settings: true, ownChallenges: true, analytics: true };

const endings = {
  // Nothing of the page runs after the write: its process is gone at once.
  killed: async (page) => {
    assert.ok(await d.killRenderers(browser) >= 1, 'a renderer was killed');
    await page.close().catch(() => {});
  },
  closed: (page) => page.close({ runBeforeUnload: false }),
  reloaded: async (page) => {
    await page.reload();
    await page.waitForFunction(() => window.driver !== undefined);
    return page;
  },
};

for (const [ending, end] of Object.entries(endings)) {
  test(`acknowledged writes are there after the tab is ${ending}`, async () => {
    const tag = `${ending}-${Date.now()}`;
    let page = await d.openDriver(browser, site.url);
    const before = await page.evaluate(() => globalThis.quilloraStorage?.acknowledged ?? 0);
    const wrote = await d.writeEach(page, tag);
    assert.equal(wrote.fileOk, true);
    assert.ok(wrote.eventId);
    // Two preferences, the file, the event: each acknowledged before its call returned.
    assert.equal(wrote.acknowledged, before + 4);
    assert.match(wrote.lastKey, /^quillora\/analytics\//);

    const reopened = (await end(page)) || (await d.openDriver(browser, site.url));
    page = reopened;
    assert.deepEqual(await d.readEach(page, tag), kEverything);
    await page.close();
  });
}

test('a page that goes hidden has nothing left to save', async () => {
  const page = await d.openDriver(browser, site.url);
  await d.writeEach(page, 'hidden');
  const flushed = await page.evaluate(() => globalThis.quilloraStorage.flush());
  assert.deepEqual(flushed,
                   { acknowledged: await page.evaluate(() => globalThis.quilloraStorage.acknowledged),
                     waiting: 0 });
  await page.close();
});
