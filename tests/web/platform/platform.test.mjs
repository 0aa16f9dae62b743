// The web edition's platform services under node: the HTTP client over fetch against a server of
// this test's own on 127.0.0.1, and the stores over a page storage that outlives the module, so
// opening a second module over it is the page reloaded.
//
//   node --test tests/web/platform/platform.test.mjs   (QUILLORA_WEB_PLATFORM_DRIVER names the
//   built platform_driver.js; scripts/web test builds and runs it)

import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import { after, before, describe, test } from "node:test";
import zlib from "node:zlib";

const require = createRequire(import.meta.url);
const driverPath = process.env.QUILLORA_WEB_PLATFORM_DRIVER;
if (!driverPath) throw new Error("QUILLORA_WEB_PLATFORM_DRIVER must name platform_driver.js");
const createPlatformDriver = require(driverPath);
// Given to each module: emscripten 3.1.6 would load it with node's fetch, which takes no paths.
const wasmBinary = fs.readFileSync(driverPath.replace(/\.js$/, ".wasm"));

// The page origin's storage as the browser keeps it: text by key, with an optional quota in
// characters past which a write throws as the browser's does.
class PageStorage {
  constructor(quota = Infinity) {
    this.map = new Map();
    this.quota = quota;
  }
  get length() { return this.map.size; }
  key(i) { return [...this.map.keys()][i] ?? null; }
  getItem(k) { return this.map.has(k) ? this.map.get(k) : null; }
  setItem(k, v) {
    let used = 0;
    for (const [key, value] of this.map) if (key !== k) used += key.length + value.length;
    if (used + k.length + String(v).length > this.quota)
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    this.map.set(k, String(v));
  }
  removeItem(k) { this.map.delete(k); }
}

// A fresh page over `storage` (undefined: a page without storage).
async function openPage(storage) {
  delete globalThis.quilloraStorage;
  if (storage) globalThis.localStorage = storage;
  else delete globalThis.localStorage;
  const module = await createPlatformDriver({ wasmBinary });
  const call = (op, args = {}) => {
    const answer = JSON.parse(module.ccall("quillora_test_call", "string", ["string"],
                                           [JSON.stringify({ op, ...args })]));
    if (answer.exception) throw new Error(`${op}: ${answer.exception}`);
    return answer;
  };
  return { call };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls the client until request `id` has completed (or `limitMs` passes); its completions.
async function completion(page, id, limitMs = 5000) {
  const start = Date.now();
  for (;;) {
    const { completed } = page.call("http.poll");
    if (completed[id]) return completed[id];
    if (Date.now() - start > limitMs) return [];
    await sleep(2);
  }
}

async function exchange(page, request) {
  const { id } = page.call("http.send", request);
  const results = await completion(page, id);
  assert.equal(results.length, 1, "one completion");
  return results[0];
}

// --- a small server: what it received, faults by path ---------------------------------------
function crc32(bytes) {
  let c, crc = 0xffffffff;
  for (const b of bytes) {
    c = (crc ^ b) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function png(width, height) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(height * (1 + width * 4), 0x7f);
  for (let y = 0; y < height; y++) rows[y * (1 + width * 4)] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)),
                        chunk("IEND", Buffer.alloc(0))]);
}

let server, base;
const arrivals = new Map();
before(async () => {
  server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    arrivals.set(url.pathname, (arrivals.get(url.pathname) ?? 0) + 1);
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const body = Buffer.concat(chunks);
      switch (url.pathname) {
        case "/echo":
          res.setHeader("Content-Type", "application/json");
          res.setHeader("X-Reply", "one");
          res.end(JSON.stringify({ method: req.method, headers: req.headers,
                                   body: body.toString("latin1") }));
          return;
        case "/fail":
          res.writeHead(503, "Service Unavailable", { "Content-Type": "application/json" });
          res.end('{"ErrorCode":"busy"}');
          return;
        case "/drop":
          req.socket.destroy();
          return;
        case "/truncate":
          res.writeHead(200, { "Content-Length": "100" });
          res.write("12345");
          setTimeout(() => req.socket.destroy(), 20);
          return;
        case "/slow":
          setTimeout(() => res.end("late"), Number(url.searchParams.get("ms")));
          return;
        case "/from":
          res.writeHead(302, { Location: "/to" });
          res.end();
          return;
        case "/to":
          res.end("arrived");
          return;
        case "/big":
          if (url.searchParams.has("chunked")) {
            res.write("x".repeat(600));
            res.end("y".repeat(400));
          } else {
            res.end("z".repeat(1000));
          }
          return;
        case "/pack.png":
          res.setHeader("Content-Type", "image/png");
          res.end(png(3, 2));
          return;
        case "/broken.png":
          res.end("not a picture at all");
          return;
        default:
          res.writeHead(404);
          res.end();
      }
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `http://127.0.0.1:${server.address().port}`;
});
after(() => server.close());

describe("HTTP over fetch", () => {
  test("a GET gives status, body and headers; a POST carries its headers and body", async () => {
    const page = await openPage(new PageStorage());
    const got = await exchange(page, { url: `${base}/echo` });
    assert.equal(got.status, 200);
    assert.equal(got.networkError, false);
    assert.equal(got.httpError, false);
    assert.equal(got.url, `${base}/echo`);
    assert.equal(got.headers["x-reply"], "one");
    assert.match(got.headers["content-type"], /json/);
    assert.equal(JSON.parse(got.body).method, "GET");

    const bytes = String.fromCharCode(0, 1, 200, 255, 10, 13);
    const posted = await exchange(page, {
      url: `${base}/echo`, method: "POST", body: bytes,
      headers: [["X-Token", "  abc  "], ["X-Empty", ""]],
    });
    const seen = JSON.parse(Buffer.from(posted.body, "latin1").toString("utf8"));
    assert.equal(seen.method, "POST");
    assert.equal(seen.body, bytes, "the body arrives byte for byte");
    assert.equal(seen.headers["x-token"], "abc", "blanks around a value carry no meaning");
    assert.equal(seen.headers["x-empty"], "");
    assert.equal(seen.headers["content-type"], "application/octet-stream");

    const put = await exchange(page, { url: `${base}/echo`, method: "PUT", body: "{}",
                                       headers: [["Content-Type", "application/json"]] });
    assert.equal(JSON.parse(put.body).headers["content-type"], "application/json");
    const deleted = await exchange(page, { url: `${base}/echo`, method: "DELETE" });
    assert.equal(JSON.parse(deleted.body).method, "DELETE");
  });

  test("failed exchanges set the flags the request layer reads", async () => {
    const page = await openPage(new PageStorage());
    const cases = [
      { path: "/fail", httpError: true, networkError: false, status: 503 },
      { path: "/drop", httpError: false, networkError: true, status: -1 },
      { path: "/truncate", httpError: false, networkError: true, status: 200 },
    ];
    for (const c of cases) {
      const r = await exchange(page, { url: `${base}${c.path}` });
      assert.equal(r.httpError, c.httpError, c.path);
      assert.equal(r.networkError, c.networkError, c.path);
      assert.equal(r.status, c.status, c.path);
      assert.notEqual(r.error, "", c.path);
    }
    const failed = await exchange(page, { url: `${base}/fail` });
    assert.match(failed.error, /503/);
    assert.equal(failed.body, '{"ErrorCode":"busy"}', "the error body is kept");

    const closed = http.createServer();
    await new Promise((resolve) => closed.listen(0, "127.0.0.1", resolve));
    const port = closed.address().port;
    await new Promise((resolve) => closed.close(resolve));
    const nobody = await exchange(page, { url: `http://127.0.0.1:${port}/x` });
    assert.equal(nobody.networkError, true);
    assert.equal(nobody.status, -1);
  });

  test("refused requests complete at the next poll as network errors", async () => {
    const page = await openPage(new PageStorage());
    for (const request of [{ url: "" }, { url: `${base}/echo`, headers: [["Bad Name", "x"]] }]) {
      const { id } = page.call("http.send", request);
      const r = (await completion(page, id))[0];
      assert.equal(r.networkError, true);
      assert.equal(r.status, -1);
    }
  });

  test("a GET follows redirects and a POST stops at them", async () => {
    const page = await openPage(new PageStorage());
    arrivals.delete("/to");
    const got = await exchange(page, { url: `${base}/from` });
    assert.equal(got.status, 200);
    assert.equal(got.body, "arrived");
    const posted = await exchange(page, { url: `${base}/from`, method: "POST", body: "{}" });
    // node's fetch shows the 302 itself, as the desktop does; a browser hides it from the page.
    if (posted.status === 302) assert.equal(posted.networkError, false);
    else assert.match(posted.error, /redirect/);
    assert.equal(arrivals.get("/to"), 1, "the POST's body never went to the redirect's target");
  });

  test("a reply slower than the time-out fails at the time-out", async () => {
    const page = await openPage(new PageStorage());
    page.call("http.client", { scale: 0.01 });
    const { id, timeoutMs } = page.call("http.send", { url: `${base}/slow?ms=3000`, timeout: 20 });
    assert.equal(timeoutMs, 200);
    const start = Date.now();
    const [r] = await completion(page, id);
    const elapsed = (Date.now() - start) / 1000;
    assert.equal(r.networkError, true);
    assert.match(r.error, /timed out/);
    assert.ok(elapsed >= 0.19 && elapsed < 1.5, `failed after ${elapsed} s`);

    const untimed = await exchange(page, { url: `${base}/slow?ms=300`, timeout: 0 });
    assert.equal(untimed.body, "late", "0 sets no limit");
  });

  test("an abort completes once, at the next poll, with Request aborted", async () => {
    const page = await openPage(new PageStorage());
    const { id } = page.call("http.send", { url: `${base}/slow?ms=3000` });
    await sleep(50);
    assert.equal(page.call("http.abort", { id }).ok, true);
    assert.equal(page.call("http.abort", { id }).ok, false, "not in flight any more");
    const { completed, pending } = page.call("http.poll");
    assert.equal(completed[id].length, 1);
    assert.equal(completed[id][0].networkError, true);
    assert.equal(completed[id][0].error, "Request aborted");
    assert.equal(pending, 0);
    await sleep(100);
    assert.equal(page.call("http.poll").completed[id].length, 1, "no second completion");
  });

  test("destroying the client stops its transfers without calling back", async () => {
    const page = await openPage(new PageStorage());
    const ids = [1, 2, 3].map(() => page.call("http.send", { url: `${base}/slow?ms=100` }).id);
    page.call("http.destroy");
    await sleep(300);
    page.call("http.client");
    const { completed } = page.call("http.poll");
    for (const id of ids) assert.equal(completed[id], undefined);
  });

  test("a reply larger than the limit ends as a network error without its body", async () => {
    const page = await openPage(new PageStorage());
    for (const path of ["/big", "/big?chunked=1"]) {
      const r = await exchange(page, { url: `${base}${path}`, maxBody: 100 });
      assert.equal(r.bodyTooLarge, true, path);
      assert.equal(r.networkError, true, path);
      assert.equal(r.body, "", path);
      const whole = await exchange(page, { url: `${base}${path}`, maxBody: 1000 });
      assert.equal(whole.body.length, 1000, path);
    }
  });

  test("pictures are decoded on request", async () => {
    const page = await openPage(new PageStorage());
    const good = await exchange(page, { url: `${base}/pack.png`, decode: true });
    assert.deepEqual(good.image, { width: 3, height: 2 });
    const bad = await exchange(page, { url: `${base}/broken.png`, decode: true });
    assert.equal(bad.networkError, false);
    assert.equal(bad.image, undefined);
    assert.notEqual(bad.imageError, "");
  });

  test("file URLs read the module's files", async () => {
    const page = await openPage(new PageStorage());
    page.call("files.open", { folder: "/tree" });
    page.call("files.write", { path: "/tree/reply.json", bytes: '{"ok":true}' });
    const r = await exchange(page, { url: "file:///tree/reply.json" });
    assert.equal(r.status, 200);
    assert.equal(r.body, '{"ok":true}');
    const missing = await exchange(page, { url: "file:///tree/missing.json" });
    assert.equal(missing.networkError, true);
  });
});

// Every value of a byte, and text beyond Latin-1.
const allBytes = String.fromCharCode(...Array.from({ length: 256 }, (_, i) => i));
const utf8Name = Buffer.from("Zoë Σ Лена 🎉", "utf8").toString("latin1");

describe("stores over the page's storage", () => {
  test("preferences survive a reload, kind for kind", async () => {
    const storage = new PageStorage();
    let page = await openPage(storage);
    const set = [["int", "Players", 3], ["float", "Volume", 0.3], ["string", "Name", utf8Name],
                 ["string", "Blob", allBytes], ["string", "Empty", ""], ["int", "Gone", 1]];
    let acknowledged = page.call("prefs.open").storageAcknowledged;
    for (const [kind, key, value] of set) {
      const after = page.call("prefs.set", { kind, key, value }).acknowledged;
      assert.equal(after, acknowledged + 1, "each write is acknowledged once");
      acknowledged = after;
    }
    page.call("prefs.delete", { key: "Gone" });
    page.call("files.open", { folder: "/data" });
    page.call("files.write", { path: "/data/kept.json", bytes: "{}" });

    page = await openPage(storage);
    assert.equal(page.call("prefs.get", { key: "Players" }).int, 3);
    assert.equal(page.call("prefs.get", { key: "Volume" }).float, Math.fround(0.3));
    assert.equal(page.call("prefs.get", { key: "Name" }).string, utf8Name);
    assert.equal(page.call("prefs.get", { key: "Blob" }).string, allBytes);
    const empty = page.call("prefs.get", { key: "Empty" });
    assert.deepEqual([empty.has, empty.string], [true, ""]);
    assert.equal(page.call("prefs.get", { key: "Gone" }).has, false);
    const other = page.call("prefs.get", { key: "Players" });
    assert.deepEqual([other.string, other.float], ["<none>", -1], "another kind reads the default");

    page.call("prefs.deleteAll");
    page = await openPage(storage);
    assert.equal(page.call("prefs.get", { key: "Players" }).has, false);
    page.call("files.open", { folder: "/data" });
    assert.equal(page.call("files.read", { path: "/data/kept.json" }).bytes, "{}",
                 "deleting every preference leaves the files alone");
  });

  test("a write the storage refuses lasts for this run only, and says why", async () => {
    const storage = new PageStorage(120);
    let page = await openPage(storage);
    page.call("prefs.open");
    page.call("prefs.set", { kind: "string", key: "Small", value: "ok" });
    const before = page.call("prefs.get", { key: "Small" }).storageAcknowledged;
    const after = page.call("prefs.set", { kind: "string", key: "Big", value: "x".repeat(500) });
    assert.equal(after.acknowledged, before, "a refused write is not acknowledged");
    assert.equal(page.call("prefs.get", { key: "Big" }).string.length, 500);
    assert.ok(page.call("log").lines.some((l) => /"Big" failed: .*full/.test(l)));
    page = await openPage(storage);
    assert.equal(page.call("prefs.get", { key: "Big" }).has, false);
    assert.equal(page.call("prefs.get", { key: "Small" }).string, "ok");
  });

  test("queued analytics survive a reload until delivered", async () => {
    const storage = new PageStorage();
    let page = await openPage(storage);
    assert.equal(page.call("queue.open").durable, true);
    const ids = [1, 2, 3].map((n) => page.call("queue.record", { name: "Screen", n }).id);
    const refused = page.call("queue.flush", { accept: false });
    assert.equal(refused.delivered, false);
    assert.deepEqual(refused.batches, [ids]);

    page = await openPage(storage);
    const kept = page.call("queue.peek");
    assert.equal(kept.pending, 3);
    assert.deepEqual(kept.events.map((e) => e.id), ids, "oldest first, the same events");
    assert.match(kept.events[0].json, /"name":"Screen"/);
    const fourth = page.call("queue.record", { name: "Card" });
    assert.equal(fourth.sequence, kept.events[2].sequence + 1);
    const delivered = page.call("queue.flush", { accept: true });
    assert.equal(delivered.delivered, true);
    assert.deepEqual(delivered.batches, [[...ids, fourth.id]]);

    page = await openPage(storage);
    assert.equal(page.call("queue.peek").pending, 0, "delivered events are gone for good");
  });

  test("past its limit the queue drops the oldest, for good", async () => {
    const storage = new PageStorage();
    let page = await openPage(storage);
    page.call("queue.open", { max: 2 });
    const ids = [1, 2, 3].map((n) => page.call("queue.record", { name: "E", n }).id);
    page = await openPage(storage);
    page.call("queue.open", { max: 2 });
    assert.deepEqual(page.call("queue.peek").events.map((e) => e.id), ids.slice(1));
  });

  test("the data folder's files come back after a reload, byte for byte", async () => {
    const storage = new PageStorage();
    let page = await openPage(storage);
    page.call("files.open", { folder: "/home/web_user/data" });
    const write = (path, bytes) => page.call("files.write", { path, bytes });
    assert.equal(write("/home/web_user/data/nowhere/x.json", "x").ok, false, "no such folder");
    page.call("files.folder", { path: "/home/web_user/data/custom" });
    page.call("files.folder", { path: "/home/web_user/data/cache" });
    assert.equal(write("/home/web_user/data/custom/challenges.json", utf8Name).ok, true);
    assert.equal(write("/home/web_user/data/cache/icon.png", allBytes).ok, true);
    assert.equal(write("/home/web_user/data/old.json", "old").ok, true);
    page.call("files.delete", { path: "/home/web_user/data/old.json" });
    assert.equal(write("/tmp/elsewhere.txt", "not kept").ok, true);

    page = await openPage(storage);
    page.call("files.open", { folder: "/home/web_user/data/" });
    const read = (path) => page.call("files.read", { path });
    assert.equal(read("/home/web_user/data/custom/challenges.json").bytes, utf8Name);
    assert.equal(read("/home/web_user/data/cache/icon.png").bytes, allBytes);
    assert.equal(read("/home/web_user/data/old.json").exists, false);
    assert.equal(read("/tmp/elsewhere.txt").exists, false, "only the data folder is kept");
    assert.equal(read("/home/web_user/data/nowhere/x.json").exists, false,
                 "a write that failed left nothing to restore");
  });

  test("a file write the storage refuses changes nothing, now or after a reload", async () => {
    const storage = new PageStorage(200);
    let page = await openPage(storage);
    page.call("files.open", { folder: "/data" });
    assert.equal(page.call("files.write", { path: "/data/a.json", bytes: "first" }).ok, true);
    const refused = page.call("files.write", { path: "/data/a.json", bytes: "y".repeat(400) });
    assert.equal(refused.ok, false);
    assert.match(refused.error, /full/);
    assert.equal(page.call("files.read", { path: "/data/a.json" }).bytes, "first");
    page = await openPage(storage);
    page.call("files.open", { folder: "/data" });
    assert.equal(page.call("files.read", { path: "/data/a.json" }).bytes, "first");
  });

  test("a page without storage keeps everything for this run and says so", async () => {
    const page = await openPage(undefined);
    page.call("prefs.open");
    page.call("prefs.set", { kind: "int", key: "Players", value: 2 });
    assert.equal(page.call("prefs.get", { key: "Players" }).int, 2);
    assert.equal(page.call("queue.open").durable, false);
    assert.equal(page.call("queue.record", { name: "E" }).recorded, true);
    const lines = page.call("log").lines;
    assert.ok(lines.some((l) => /no storage: preferences last only for this run/.test(l)));
    assert.ok(lines.some((l) => /events are kept in memory for this run/.test(l)));
  });
});
