// What a still screen costs in headless chromium as a phone (a measuring run, not a test): the
// game is taken to its players page with two names, left alone there for a while, and the page's
// cost over that time is read three ways: the frames the game drew, the main thread's busy time
// (DevTools' Performance metrics TaskDuration and ScriptDuration) and the CPU time of the
// browser's processes (renderer, GPU, browser) as the browser reports it.
// Usage: node tests/web/idle_cpu.cjs SITE [SECONDS]
'use strict';
const h = require('./harness.cjs');
const f = require('./flow.cjs');

async function processCpu(browser) {
  const cdp = await browser.target().createCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

async function main() {
  const [site, secondsArg] = process.argv.slice(2);
  if (!site) throw new Error('usage: idle_cpu.cjs SITE [SECONDS]');
  const seconds = Number(secondsArg || 20);
  const server = await new h.SiteServer(site).start();
  const chromium = await h.launchChromium();
  try {
    const page = await h.phonePage(chromium.browser);
    await page.goto(server.url('?seed=7'));
    await f.firstFrame(page);
    await f.onboardingShown(page);
    await f.toPlayersPage(page);
    for (const [node, name] of [['Input', 'Anna'], ['AddPlayer', 'Ben']]) {
      await f.startTyping(page, node);
      await page.keyboard.type(name);
      await f.typed(page, name);
      await f.endTyping(page);
    }
    // The roster's rows come to rest before the count starts (a build whose loop never sleeps
    // is given the same few seconds): still, with no timed step to come.
    await h.settledNode(page, 'AddPlayer');
    await h.waitFor(page, () => window.quillora.state(), (v) => v.still === true && v.due === null,
      { timeout: 5000 }).catch(() => {});
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const metrics = async () => {
      const { metrics: list } = await cdp.send('Performance.getMetrics');
      return Object.fromEntries(list.map((m) => [m.name, m.value]));
    };
    const frames = () => page.evaluate(() => window.quillora.state().frames);
    const m0 = await metrics(), p0 = await processCpu(chromium.browser), f0 = await frames();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const m1 = await metrics(), p1 = await processCpu(chromium.browser), f1 = await frames();
    console.log(`the players page left alone for ${seconds} s:`);
    console.log(`  frames drawn: ${f1 - f0}`);
    console.log(`  main thread busy: ${((m1.TaskDuration - m0.TaskDuration) * 1000).toFixed(0)} ms` +
      ` (script ${((m1.ScriptDuration - m0.ScriptDuration) * 1000).toFixed(0)} ms)`);
    for (const type of Object.keys(p1).sort()) {
      console.log(`  CPU of the ${type} processes: ${((p1[type] - (p0[type] || 0)) * 1000).toFixed(0)} ms`);
    }
  } finally {
    await chromium.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(`idle_cpu: ${e.stack || e}`);
  process.exit(1);
});
