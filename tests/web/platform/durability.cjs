// The stores' promise in a real browser: the platform driver's page (driver.html over the web
// build of platform_driver.cpp) served on 127.0.0.1, Debian's chromium headless with a profile of
// its own, writes made through the real stores, the tab then ended without warning, and a new
// tab of the same origin reading them back.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function loadPuppeteer() {
  const modules = process.env.QUILLORA_WEB_TEST_MODULES || process.env.QUILLORA_WEB_TEST_MODULES_DEFAULT;
  if (!modules) throw new Error('QUILLORA_WEB_TEST_MODULES (the folder of node_modules) is not set');
  return require(path.join(modules, 'puppeteer-core'));
}

// The driver's folder on 127.0.0.1.
async function serve(root) {
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    fs.readFile(path.join(root, path.basename(name)), (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

async function launch(profile) {
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return loadPuppeteer().launch({
    executablePath: process.env.QUILLORA_CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args, protocolTimeout: 60000,
  });
}

async function openDriver(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.driver !== undefined, { timeout: 30000 });
  return page;
}

const kData = '/home/web_user/.local/share/quillora';

// One of each thing the game keeps, marked with `tag`, written through the real stores; what
// the page's counter said once every write had returned.
async function writeEach(page, tag) {
  return page.evaluate((tagText, data) => {
    const roster = JSON.stringify([{ name: `Ann ${tagText}` }, { name: 'Zoë' }]);
    driver('prefs.set', { kind: 'string', key: 'Players', value: roster });
    driver('prefs.set', { kind: 'int', key: 'Vibration', value: tagText.length });
    driver('files.open', { folder: data });
    driver('files.folder', { path: `${data}/custom` });
    const file = driver('files.write', { path: `${data}/custom/own.json`, bytes: `["Dance, ${tagText}"]` });
    driver('queue.open');
    const event = driver('queue.record', { name: `Tag ${tagText}` });
    return { fileOk: file.ok, eventId: event.id, acknowledged: globalThis.quilloraStorage.acknowledged,
             lastKey: globalThis.quilloraStorage.lastKey };
  }, tag, kData);
}

// What a page of the origin finds of `tag`'s writes.
async function readEach(page, tag) {
  return page.evaluate((tagText, data) => {
    driver('files.open', { folder: data });
    const events = driver('queue.peek').events.map((e) => e.json);
    return {
      roster: driver('prefs.get', { key: 'Players' }).string.includes(`Ann ${tagText}`),
      settings: driver('prefs.get', { key: 'Vibration' }).int === tagText.length,
      ownChallenges: (driver('files.read', { path: `${data}/custom/own.json` }).bytes || '')
        .includes(tagText),
      analytics: events.some((json) => json.includes(`Tag ${tagText}`)),
    };
  }, tag, kData);
}

// Kills every renderer process of the browser at once (SIGKILL): the tab dies as an out-of-memory
// kill or a crash ends it, with no unload handler run.
async function killRenderers(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  for (const pid of renderers) process.kill(pid, 'SIGKILL');
  return renderers.length;
}

function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-durability-'));
}

module.exports = { serve, launch, openDriver, writeEach, readEach, killRenderers, tempProfile };
