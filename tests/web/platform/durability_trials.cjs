// Measures how far the stores' promise reaches in this chromium (a tool run, not a test):
//   renderer  N trials of: write, SIGKILL the tab's process at once, read in a new tab
//   browser   for each delay: write, wait, SIGKILL the whole browser, start it again on the
//             same profile, read (beyond the promise: the browser process itself dies)
//
//   QUILLORA_WEB_PLATFORM_PAGE=... QUILLORA_WEB_TEST_MODULES=... \
//     node tests/web/platform/durability_trials.cjs [trials]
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
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });

  for (const delayMs of [0, 200, 1000, 3000, 6000, 12000]) {
    profile = d.tempProfile();
    browser = await d.launch(profile);
    const tag = `browser-${delayMs}`;
    const page = await d.openDriver(browser, site.url);
    await d.writeEach(page, tag);
    await new Promise((r) => setTimeout(r, delayMs));
    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().once('exit', r));
    browser = await d.launch(profile);
    const found = await d.readEach(await d.openDriver(browser, site.url), tag);
    console.log(`browser killed ${delayMs} ms after the writes: kept ${kept(found)}/4 ` +
                JSON.stringify(found));
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  site.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
