// The HTTP client's cases (http_cases.mjs) in Debian's chromium: the platform driver's page
// (driver.html over the web build of platform_driver.cpp) is served by the cases' own server,
// so the page and every reply share one origin, and each case's exchanges go through the
// browser's fetch.
//
//   QUILLORA_WEB_PLATFORM_PAGE=<folder of driver.html, platform_driver.js and .wasm>
//   QUILLORA_WEB_TEST_MODULES=<folder of node_modules with puppeteer-core>
//   node --test tests/web/platform/http_in_chromium.test.mjs

import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before } from "node:test";

import { httpCases } from "./http_cases.mjs";

const require = createRequire(import.meta.url);
const d = require("./durability.cjs");
const root = process.env.QUILLORA_WEB_PLATFORM_PAGE;
if (!root) throw new Error("QUILLORA_WEB_PLATFORM_PAGE must name the driver page folder");

const kTypes = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// The page's files under /driver/.
function servePage(req, res) {
  const name = new URL(req.url, "http://x").pathname;
  if (!name.startsWith("/driver/")) return false;
  const file = path.join(root, name.endsWith("/") ? "index.html" : path.basename(name));
  fs.readFile(file, (err, body) => {
    if (err) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream" });
    res.end(body);
  });
  return true;
}

let browser, profile;
before(async () => {
  profile = d.tempProfile();
  browser = await d.launch(profile);
});
after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

// A new tab of the driver's page for each case, the previous one closed: the page's storage
// belongs to one tab of an origin at a time, and a second tab would wait for the first.
let open = null;
httpCases(async (base) => {
  if (open) await open.close().catch(() => {});
  const page = (open = await browser.newPage());
  await page.goto(`${base}/driver/`);
  await page.waitForFunction(() => window.driver !== undefined, { timeout: 30000 });
  return { call: (op, args = {}) => page.evaluate((o, a) => window.driver(o, a), op, args) };
}, servePage);
