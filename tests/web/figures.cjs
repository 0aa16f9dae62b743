// The web edition's figures in headless chromium as a phone (a measuring run, not a test):
//   - the first frame of the game's page beside a bare SDL2 + WebGL 2 page built with the same
//     emscripten and SDL2 (tools/bare-window), each from a cold start (a fresh browser context:
//     no HTTP cache, no service worker), in turns, several runs; medians and their ratio;
//   - frame times during a spin: the time between frames as the page got them, and the game's
//     own work per frame, p50 and p95;
//   - the page's memory through a game: the wasm heap and the JS heap at each step.
// Usage (scripts/web-figures does this): node tests/web/figures.cjs SITE BARE_SITE [RUNS]
'use strict';
const h = require('./harness.cjs');
const f = require('./flow.cjs');

function percentile(values, p) {
  if (!values.length) return NaN;
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length, Math.max(1, Math.ceil((p / 100) * v.length))) - 1];
}
const median = (v) => percentile(v, 50);
const mib = (bytes) => (bytes / (1024 * 1024)).toFixed(1);

// The page's timeline up to its first frame: when each of these had happened, ms since the
// navigation began (the marks of web/shell.js and app/web_main.cpp, the module's download).
const kSteps = [
  ['wasm downloaded', () => {
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('.wasm'));
    return e ? e.responseEnd : null;
  }],
  ['module script running', () => performance.getEntriesByName('quillora-module')[0]?.startTime ?? null],
  ['WebGL context made', () => performance.getEntriesByName('quillora-context')[0]?.startTime ?? null],
  ['main() called', () => performance.getEntriesByName('quillora-main')[0]?.startTime ?? null],
];

// The first frame of a cold start, and when each of `steps` had happened.
async function coldFirstFrame(browser, url, probe, steps = []) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(h.kPhone);
    await page.goto(url);
    const first = await h.waitFor(page, probe, (v) => typeof v === 'number', { what: `the first frame of ${url}`, timeout: 90000 });
    const times = {};
    for (const [name, step] of steps) times[name] = await page.evaluate(step);
    return { first, times };
  } finally {
    await context.close();
  }
}

async function memory(page, step) {
  const m = await page.metrics();
  const wasm = await page.evaluate(() => window.quillora.memory().wasmHeap);
  return { step, wasm, js: m.JSHeapUsedSize, jsTotal: m.JSHeapTotalSize };
}

async function main() {
  const [site, bareSite, runsArg] = process.argv.slice(2);
  if (!site || !bareSite) throw new Error('usage: figures.cjs SITE BARE_SITE [RUNS]');
  const runs = Number(runsArg || 5);
  const game = await new h.SiteServer(site).start();
  const bare = await new h.SiteServer(bareSite).start();
  const chromium = await h.launchChromium();
  try {
    const gameTimes = [], bareTimes = [];
    const stepTimes = Object.fromEntries(kSteps.map(([name]) => [name, []]));
    for (let i = 0; i < runs; ++i) {
      bareTimes.push((await coldFirstFrame(chromium.browser, bare.url(), () => window.bareWindow && window.bareWindow.firstFrame)).first);
      const run = await coldFirstFrame(chromium.browser, game.url(), () => window.quillora && window.quillora.stats.firstFrame, kSteps);
      gameTimes.push(run.first);
      for (const [name, t] of Object.entries(run.times)) if (typeof t === 'number') stepTimes[name].push(t);
    }
    const range = (v) => `${Math.min(...v).toFixed(0)}-${Math.max(...v).toFixed(0)}`;
    console.log(`first frame, ms since navigation (${runs} cold runs each, in turns)`);
    console.log(`  bare SDL2 + WebGL 2 page: ${bareTimes.map((t) => t.toFixed(0)).join(' ')}  median ${median(bareTimes).toFixed(0)} (${range(bareTimes)})`);
    console.log(`  game page:                ${gameTimes.map((t) => t.toFixed(0)).join(' ')}  median ${median(gameTimes).toFixed(0)} (${range(gameTimes)})`);
    console.log(`  ratio of the medians: ${(median(gameTimes) / median(bareTimes)).toFixed(2)}`);
    console.log('  the game page until its first frame, median (range) of ms since navigation:');
    for (const [name, times] of Object.entries(stepTimes)) {
      if (times.length) console.log(`    ${name.padEnd(22)} ${median(times).toFixed(0)} (${range(times)})`);
    }

    // A game, with the memory at each step and the frame times of its spins.
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(h.kPhone);
    await page.goto(game.url('?seed=7'));
    await f.firstFrame(page);
    const samples = [];
    await f.onboardingShown(page);
    samples.push(await memory(page, 'onboarding'));
    await f.toPlayersPage(page);
    for (const [node, name] of [['Input', 'Anna'], ['AddPlayer', 'Ben'], ['AddPlayer', 'Carla']]) {
      await f.startTyping(page, node);
      await page.keyboard.type(name);
      await f.typed(page, name);
      await f.endTyping(page);
    }
    samples.push(await memory(page, 'players'));
    await f.toPacks(page);
    samples.push(await memory(page, 'packs'));
    await f.toWheel(page, ['Cat_1']);
    samples.push(await memory(page, 'wheel'));
    const intervals = [], work = [];
    for (let spin = 1; spin <= 3; ++spin) {
      await page.evaluate(() => {
        window.quillora.stats.intervals.length = 0;
        window.quillora.stats.work.length = 0;
      });
      await f.spinToCard(page);
      const s = await page.evaluate(() => ({ i: [...window.quillora.stats.intervals], w: [...window.quillora.stats.work] }));
      intervals.push(...s.i);
      work.push(...s.w);
      samples.push(await memory(page, `card ${spin}`));
      const after = await f.done(page);
      if (/GameOver/.test(after.screen)) break;
    }
    console.log(`frames during 3 spins (to the card): ${intervals.length}`);
    console.log(`  between frames, ms: p50 ${percentile(intervals, 50).toFixed(1)}  p95 ${percentile(intervals, 95).toFixed(1)}`);
    console.log(`  the game's work per frame, ms: p50 ${percentile(work, 50).toFixed(1)}  p95 ${percentile(work, 95).toFixed(1)}`);
    console.log('memory through a game, MiB (wasm heap, JS heap used / allocated)');
    for (const m of samples) console.log(`  ${m.step.padEnd(11)} wasm ${mib(m.wasm)}  JS ${mib(m.js)} / ${mib(m.jsTotal)}`);
    const peak = samples.reduce((a, m) => Math.max(a, m.wasm + m.js), 0);
    console.log(`  peak wasm + JS heap: ${mib(peak)}`);
    await context.close();
  } finally {
    await chromium.close();
    await game.stop();
    await bare.stop();
  }
}

main().catch((e) => {
  console.error(`figures: ${e.stack || e}`);
  process.exit(1);
});
