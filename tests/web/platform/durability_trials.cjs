// Measures how far the stores' promise reaches in this chromium (a tool run, not a test):
//   renderer  N trials of: write, SIGKILL the tab's process at once, read in a new tab
//   browser   for each delay: write, wait, SIGKILL the whole browser, start it again on the
//             same profile, read (beyond the promise: the browser process itself dies)
//
//   QUILLORA_WEB_PLATFORM_PAGE=... QUILLORA_WEB_TEST_MODULES=... \
//     node tests/web/platform/durability_trials.cjs [renderer trials] [browser trials]
'use strict';
const fs = require('fs');
const d = require('./durability.cjs');

const kept = (found) => Object.values(found).filter(Boolean).length;

async function main() {
  const trials = Number(process.argv[2] || 20);
  const site = await d.serve(process.env.QUILLORA_WEB_PLATFORM_PAGE);

  let profile = d.tempProfile();
  let browser = await d.launch(profile);
  let whole = 0, items = 0;
  for (let i = 0; i < trials; i++) {
    const tag = `renderer-${i}-${Date.now()}`;
    const page = await d.openDriver(browser, site.url);
    await d.writeEach(page, tag);
    await d.killRenderers(browser);
    await page.close().catch(() => {});
    const again = await d.openDriver(browser, site.url);
    const found = await d.readEach(again, tag);
    items += kept(found);
    if (kept(found) === 4) whole++;
    await again.close();
  }
  console.log(`renderer killed right after the writes: ${whole}/${trials} trials kept all four ` +
              `(${items}/${trials * 4} writes)`);
  // What an acknowledged write costs the page, by size.
  const page = await d.openDriver(browser, site.url);
  for (const bytes of [100, 50 * 1024]) {
    const ms = await page.evaluate((size) => {
      const value = 'v'.repeat(size);
      const start = performance.now();
      for (let i = 0; i < 200; i++)
        driver('prefs.set', { kind: 'string', key: `Cost${i % 10}`, value: value + i });
      return (performance.now() - start) / 200;
    }, bytes);
    console.log(`a preference of ${bytes} bytes: ${ms.toFixed(3)} ms a write (mean of 200, ` +
                'the driver\'s JSON included)');
  }
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });

  const repeats = Number(process.argv[3] || 3);
  for (const delayMs of [0, 1000, 3000, 6000]) {
    const found = [];
    for (let r = 0; r < repeats; r++) {
      profile = d.tempProfile();
      browser = await d.launch(profile);
      const tag = `browser-${delayMs}-${r}`;
      const page = await d.openDriver(browser, site.url);
      await d.writeEach(page, tag);
      await new Promise((done) => setTimeout(done, delayMs));
      browser.process().kill('SIGKILL');
      await new Promise((done) => browser.process().once('exit', done));
      browser = await d.launch(profile);
      found.push(kept(await d.readEach(await d.openDriver(browser, site.url), tag)));
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    console.log(`browser killed ${delayMs} ms after the writes: kept ${found.join(', ')} of 4`);
  }
  site.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
