// What the browser tests and the measuring script stand on: the site served on 127.0.0.1 by a
// small static server of their own (which can be stopped, as a network that went away, and can
// answer some paths with files of a test's own), Debian's chromium started headless with a
// fresh profile and WebGL 2 through SwiftShader, a phone's page (390 x 844 CSS pixels at a pixel
// ratio of 3, touch), and the game's state read through the page's hook, window.quillora.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.cjs': 'text/javascript', '.css': 'text/css; charset=utf-8', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
  '.png': 'image/png', '.svg': 'image/svg+xml', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};

function loadPuppeteer() {
  const modules = process.env.QUILLORA_WEB_TEST_MODULES;
  if (!modules) throw new Error('QUILLORA_WEB_TEST_MODULES (the folder of node_modules) is not set: run scripts/test web');
  return require(path.join(modules, 'puppeteer-core'));
}

// A static server of `root` on 127.0.0.1. `overrides` maps URL paths to file contents.
class SiteServer {
  constructor(root, overrides = {}) {
    this.root = path.resolve(root);
    this.overrides = overrides;
    this.port = 0;
    this.requests = [];
    this.server = null;
    this.sockets = new Set();
  }

  async start() {
    this.server = http.createServer((req, res) => this.answer(req, res));
    this.server.on('connection', (s) => {
      this.sockets.add(s);
      s.on('close', () => this.sockets.delete(s));
    });
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(this.port, '127.0.0.1', resolve);
    });
    this.port = this.server.address().port;
    return this;
  }

  // The network goes away: no answers, open connections cut.
  async stop() {
    if (!this.server) return;
    const closed = new Promise((resolve) => this.server.close(resolve));
    for (const s of this.sockets) s.destroy();
    await closed;
    this.server = null;
  }

  url(p = '') {
    return `http://127.0.0.1:${this.port}/${p}`;
  }

  answer(req, res) {
    const url = new URL(req.url, 'http://x');
    const pathname = decodeURIComponent(url.pathname);
    this.requests.push(pathname);
    const type = kTypes[path.extname(pathname === '/' ? 'index.html' : pathname)] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache' };
    if (Object.prototype.hasOwnProperty.call(this.overrides, pathname)) {
      res.writeHead(200, headers);
      res.end(this.overrides[pathname]);
      return;
    }
    let file = path.join(this.root, pathname);
    if (!file.startsWith(this.root)) {
      res.writeHead(403).end();
      return;
    }
    if (pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, headers);
      res.end(body);
    });
  }
}

async function launchChromium() {
  const puppeteer = loadPuppeteer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quillora-chromium-'));
  const args = [
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required',
  ];
  // The sandbox cannot start as root (CI runs as root); anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.QUILLORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,  // --headless=new, the one headless mode of today's chromium
    userDataDir: profile,
    args,
    defaultViewport: null,
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, profile };
}

// The site served and chromium started for a test (node:test's `t`), both ended with it.
async function siteInChromium(t, root, overrides) {
  const server = await new SiteServer(root, overrides).start();
  const chromium = await launchChromium();
  t.after(async () => {
    await chromium.close();
    await server.stop();
  });
  return { server, chromium };
}

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kPhoneAgent =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36';

async function phonePage(browser, log) {
  const page = await browser.newPage();
  await page.setUserAgent(kPhoneAgent);
  await page.setViewport(kPhone);
  page.on('console', (m) => log && log(`[page] ${m.text()}`));
  page.on('pageerror', (e) => log && log(`[page error] ${e.message}`));
  return page;
}

// Polls `probe` (a function run in the page) until `accept` takes its answer; no fixed sleeps.
async function waitFor(page, probe, accept, { timeout = 30000, what = 'a state', interval = 50 } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await page.evaluate(probe);
    } catch (e) {
      last = `(${e.message})`;  // a page between two documents
    }
    if (accept(last)) return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, interval));
  }
}

const gameState = () => (window.quillora ? window.quillora.state() : null);

async function waitScreen(page, test, what, timeout = 30000) {
  return waitFor(page, gameState, (s) => s && typeof s === 'object' && test(s), { timeout, what });
}

// The canvas's top-left corner in the page, CSS pixels.
async function canvasOrigin(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
}

// The rectangle of the top-most visible node called `name`, once a tap on it would reach it
// (nothing covers it, its button takes taps; unless `tappable` is false, for a node that may be
// out of view) and it has stopped moving (a panel sliding in is not tapped on its way).
async function settledNode(page, name, timeout = 20000, { tappable = true } = {}) {
  let previous = null;
  return waitFor(page, new Function(`return window.quillora ? window.quillora.find(${JSON.stringify(name)}) : null;`),
    (r) => {
      if (!r || typeof r !== 'object' || (tappable && !r.pressable)) return false;
      const same = previous && Math.abs(previous.x - r.x) < 0.5 && Math.abs(previous.y - r.y) < 0.5 &&
        Math.abs(previous.w - r.w) < 0.5;
      previous = r;
      return same;
    }, { timeout, what: `the node ${name}`, interval: 80 });
}

// A finger's tap on the centre of the node.
async function tap(page, name) {
  const r = await settledNode(page, name);
  const o = await canvasOrigin(page);
  await page.touchscreen.tap(o.x + r.x + r.w / 2, o.y + r.y + r.h / 2);
  return r;
}

// Pictures of the page until two in a row agree: the screen has come to rest (or, with
// animations that never stop, the last one after `timeout`).
async function settledShot(page, file, { timeout = 8000, level = 10, share = 0.0005 } = {}) {
  const { compare, readPng } = require('./pictures.cjs');
  const end = Date.now() + timeout;
  let previous = null;
  for (;;) {
    await page.screenshot({ path: file });
    const now = readPng(file);
    if (previous) {
      const d = compare(previous, now, level);
      if (d.share <= share || Date.now() > end) return now;
    }
    previous = now;
  }
}

// A picture at a given game time: the game stops at the first frame at or after it, is
// pictured and goes on. For screens that never come to rest (the wheel floats while it waits),
// so that the picture is of the same moment as the desktop's tour takes it.
async function shotAtGameTime(page, file, seconds) {
  await page.evaluate((t) => window.quillora.pauseAt(t), seconds);
  await waitFor(page, gameState, (s) => s && s.paused === true, { what: `the game to stop at ${seconds} s` });
  await page.screenshot({ path: file });
  await page.evaluate(() => window.quillora.resume());
}

module.exports = {
  shotAtGameTime,
  SiteServer, launchChromium, siteInChromium, phonePage, waitFor, waitScreen, gameState, tap, settledNode,
  settledShot, canvasOrigin, kPhone,
};
