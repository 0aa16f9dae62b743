// An acknowledged write survives the tab ending abruptly right after it: killed (its process
// SIGKILLed), closed without unload handlers, or reloaded; for the roster, a setting, own
// challenges and a queued analytics event, each written through the web edition's real stores.
//
//   QUILLORA_WEB_PLATFORM_PAGE=<folder of driver.html, platform_driver.js and .wasm>
//   QUILLORA_WEB_TEST_MODULES=<folder of node_modules with puppeteer-core>
//   node --test tests/web/platform/storage_durability.test.cjs
// And once the page's flush is done, they survive the whole browser being killed too.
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
// Also after a start that failed, so that nothing keeps the test running.
after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (site) site.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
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

// Beyond the tab: the browser writes localStorage to disk only within seconds, and the copy
// in IndexedDB covers a browser that dies in them. flush() is what a page going hidden calls.
async function flushed(page) {
  return page.evaluate(async () => {
    const answer = globalThis.quilloraStorage.flush();
    await answer.done;
    return { acknowledged: answer.acknowledged, onDisk: globalThis.quilloraStorage.onDisk,
             generation: globalThis.quilloraStorage.generation };
  });
}

// Runs `writes` in a browser of its own, SIGKILLs that whole browser, starts it again on its
// profile and reads what `tag` left.
async function afterBrowserKilled(tag, writes) {
  const own = d.tempProfile();
  let other = await d.launch(own);
  try {
    await writes(other);
    other.process().kill('SIGKILL');
    await new Promise((resolve) => other.process().once('exit', resolve));
    other = await d.launch(own);
    return await d.readEach(await d.openDriver(other, site.url), tag);
  } finally {
    await other.close().catch(() => {});
    fs.rmSync(own, { recursive: true, force: true });
  }
}

test('once flush is done, the writes survive the whole browser being killed', async () => {
  const found = await afterBrowserKilled('browser-killed', async (other) => {
    const page = await d.openDriver(other, site.url);
    await d.writeEach(page, 'browser-killed');
    const answer = await flushed(page);
    assert.ok(answer.acknowledged >= 4);
    assert.equal(answer.onDisk, answer.generation, 'every change is in the copy on disk');
  });
  assert.deepEqual(found, kEverything);
});

// The copy that fell behind (here: gone, as after a tab that ended before its last copy
// completed) is made whole again from localStorage when the next page starts.
test('a copy that fell behind is made whole again at the next start', async () => {
  const found = await afterBrowserKilled('behind', async (other) => {
    const first = await d.openDriver(other, site.url);
    await d.writeEach(first, 'behind');
    await first.evaluate(() => new Promise((resolve) => {
      globalThis.quilloraStorage.db.close();
      indexedDB.deleteDatabase('quillora').onsuccess = resolve;
    }));
    await first.close();
    const next = await d.openDriver(other, site.url);
    const answer = await flushed(next);
    assert.ok(answer.onDisk > 0 && answer.onDisk === answer.generation);
  });
  assert.deepEqual(found, kEverything);
});
