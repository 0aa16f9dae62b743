// The web edition's platform services under node: the HTTP client over node's fetch against a
// server of this test's own on 127.0.0.1 (http_cases.mjs), and the stores over a page storage
// that outlives the module, so opening a second module over it is the page reloaded.
//
//   node --test tests/web/platform/platform.test.mjs   (QUILLORA_WEB_PLATFORM_DRIVER names the
//   built platform_driver.js; scripts/web test builds and runs it)

import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import { describe, test } from "node:test";

import { httpCases } from "./http_cases.mjs";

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

httpCases(() => openPage(new PageStorage()));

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

    page = await openPage(storage);
    page.call("files.open", { folder: "/home/web_user/other" });
    assert.equal(page.call("files.read", { path: "/home/web_user/other/old.json" }).exists, false);
    assert.equal(page.call("files.read", { path: "/home/web_user/other/custom/challenges.json" })
      .exists, false, "another data folder has files of its own only");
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
