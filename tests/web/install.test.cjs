// The web edition as an installed app, in a real browser: chromium finds the page installable
// (no installability errors; a manifest that opens full screen from its start address, with
// its icons; a service worker controlling the page), the start address opens the game, also
// with the network off, and a content update on the server is picked up by the next visit
// online after a visit offline (and is what the next offline visit gets). Run through
// scripts/test web.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness.cjs');
const f = require('./flow.cjs');

const site = process.env.QUILLORA_WEB_SITE;
const kConfig = '/content-root/config/production.json';

// The width and height of a PNG, from its header.
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

const controlled = (page) => h.waitFor(page, () => navigator.serviceWorker.controller !== null,
  (v) => v === true, { what: 'the service worker to control the page' });

// The network gone (the page's and the service worker's: the server stops too) and back.
async function offline(page, server) {
  await server.stop();
  await page.setOfflineMode(true);
}
async function online(page, server) {
  await server.start();
  await page.setOfflineMode(false);
}

// Polls `probe` (in node) until it answers something; no fixed sleeps.
async function until(probe, what, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// What the offline cache holds for a content file.
const cached = (page, file) => page.evaluate(async (f) => {
  for (const name of await caches.keys()) {
    const hit = await (await caches.open(name)).match(f);
    if (hit) return hit.text();
  }
  return null;
}, file);

test('installable, full screen from the home screen, content updates after an offline visit',
  { timeout: 5 * 60 * 1000 }, async (t) => {
    assert.ok(site && fs.existsSync(path.join(site, 'quillora.wasm')), `no site at ${site}: run scripts/web`);
    const { server, chromium } = await h.siteInChromium(t, site);
    const page = await h.phonePage(chromium.browser);
    await page.goto(server.url());
    await f.firstFrame(page);
    await controlled(page);

    await t.test('chromium finds the page installable', async () => {
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { url, errors, data } = await cdp.send('Page.getAppManifest');
      await cdp.detach();
      assert.equal(url, server.url('manifest.webmanifest'));
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(data);
      // From the home screen: the whole screen, at the game's own address.
      assert.ok(['fullscreen', 'standalone'].includes(manifest.display), `display ${manifest.display}`);
      assert.equal(new URL(manifest.start_url, url).href, server.url());
      assert.equal(new URL(manifest.scope, url).href, server.url());
      // The icons are there, at the sizes they say (a maskable one for the launchers that cut).
      for (const icon of manifest.icons) {
        const bytes = fs.readFileSync(path.join(site, icon.src));
        assert.equal(pngSize(bytes), icon.sizes, icon.src);
      }
      assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && /any/.test(i.purpose)));
      assert.ok(manifest.icons.some((i) => /maskable/.test(i.purpose)));
    });

    await t.test('the start address opens the game, also offline', async () => {
      const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
      await offline(page, server);
      await page.goto(new URL(manifest.start_url, server.url('manifest.webmanifest')).href);
      await f.firstFrame(page);
      await f.onboardingShown(page);
      await online(page, server);
    });

    await t.test('a content update is picked up online after an offline visit', async () => {
      const before = await cached(page, kConfig.slice(1));
      assert.ok(before, 'the configuration is in the offline cache');
      // The content server publishes a new configuration while the phone is offline.
      const update = JSON.parse(before);
      update.PublishedBy = 'the content update of the test';
      server.overrides[kConfig] = JSON.stringify(update);
      await offline(page, server);
      await page.reload();
      await f.firstFrame(page);
      assert.equal(await cached(page, kConfig.slice(1)), before, 'offline: the copy in the cache');
      // Online again: the next visit asks the server, gets the update and keeps it.
      await online(page, server);
      const asked = server.requests.filter((p) => p === kConfig).length;
      await page.reload();
      await f.firstFrame(page);
      await until(() => server.requests.filter((p) => p === kConfig).length > asked,
        'the game to ask for its configuration');
      const fresh = await until(async () => {
        const text = await cached(page, kConfig.slice(1));
        return text && text.includes(update.PublishedBy) ? text : null;
      }, 'the update in the offline cache');
      assert.deepEqual(JSON.parse(fresh), update);
      // And the next visit offline has the update.
      await offline(page, server);
      await page.reload();
      await f.firstFrame(page);
      assert.ok((await cached(page, kConfig.slice(1))).includes(update.PublishedBy));
      const served = await page.evaluate((f) => fetch(f).then((r) => r.json()), kConfig.slice(1));
      assert.equal(served.PublishedBy, update.PublishedBy, 'offline, the page is served the update');
    });
  });
