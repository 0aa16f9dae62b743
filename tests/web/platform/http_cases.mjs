// The HTTP client's cases, shared by the node run (platform.test.mjs, node's fetch) and the
// chromium run (http_in_chromium.test.mjs, the browser's): a server of the test's own on
// 127.0.0.1 with a path for each kind of reply, and the client driven through the platform
// driver (platform_driver.cpp).

import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import zlib from "node:zlib";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls the client until request `id` has completed (or `limitMs` passes); its completions.
async function completion(page, id, limitMs = 5000) {
  const start = Date.now();
  for (;;) {
    const { completed } = await page.call("http.poll");
    if (completed[id]) return completed[id];
    if (Date.now() - start > limitMs) return [];
    await sleep(2);
  }
}

async function exchange(page, request) {
  const { id } = await page.call("http.send", request);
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

// The cases of the HTTP client, for a page opened by `openPage(base)` (its call() may answer with a
// promise); `serve(req, res)` may answer a request first (true when it did).
export function httpCases(openPage, serve = () => false) {
  before(async () => {
    server = http.createServer((req, res) => {
      if (serve(req, res)) return;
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
          case "/counted":
            // A reply that allows any cache to keep it for an hour.
            res.writeHead(200, { "Cache-Control": "max-age=3600", "Content-Type": "text/plain" });
            res.end(String(arrivals.get("/counted")));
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
      const page = await openPage(base);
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
      const page = await openPage(base);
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
      const page = await openPage(base);
      for (const request of [{ url: "" }, { url: `${base}/echo`, headers: [["Bad Name", "x"]] }]) {
        const { id } = await page.call("http.send", request);
        const r = (await completion(page, id))[0];
        assert.equal(r.networkError, true);
        assert.equal(r.status, -1);
      }
    });

    test("a GET follows redirects and a POST stops at them", async () => {
      const page = await openPage(base);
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
      const page = await openPage(base);
      await page.call("http.client", { scale: 0.01 });
      // The time-out counts from the send, so the clock starts before it: started after, it
      // missed the send's own time and read less than the limit on a busy machine.
      const start = Date.now();
      const { id, timeoutMs } =
        await page.call("http.send", { url: `${base}/slow?ms=3000`, timeout: 20 });
      assert.equal(timeoutMs, 200);
      const [r] = await completion(page, id);
      const elapsed = (Date.now() - start) / 1000;
      assert.equal(r.networkError, true);
      assert.match(r.error, /timed out/);
      assert.ok(elapsed >= 0.19 && elapsed < 1.5, `failed after ${elapsed} s`);

      const untimed = await exchange(page, { url: `${base}/slow?ms=300`, timeout: 0 });
      assert.equal(untimed.body, "late", "0 sets no limit");
    });

    test("an abort completes once, at the next poll, with Request aborted", async () => {
      const page = await openPage(base);
      const { id } = await page.call("http.send", { url: `${base}/slow?ms=3000` });
      await sleep(50);
      assert.equal((await page.call("http.abort", { id })).ok, true);
      assert.equal((await page.call("http.abort", { id })).ok, false, "not in flight any more");
      const { completed, pending } = await page.call("http.poll");
      assert.equal(completed[id].length, 1);
      assert.equal(completed[id][0].networkError, true);
      assert.equal(completed[id][0].error, "Request aborted");
      assert.equal(pending, 0);
      await sleep(100);
      assert.equal((await page.call("http.poll")).completed[id].length, 1, "no second completion");
    });

    test("destroying the client stops its transfers without calling back", async () => {
      const page = await openPage(base);
      const ids = [];
      for (let i = 0; i < 3; i++)
        ids.push((await page.call("http.send", { url: `${base}/slow?ms=100` })).id);
      await page.call("http.destroy");
      await sleep(300);
      await page.call("http.client");
      const { completed } = await page.call("http.poll");
      for (const id of ids) assert.equal(completed[id], undefined);
    });

    test("a reply larger than the limit ends as a network error without its body", async () => {
      const page = await openPage(base);
      for (const path of ["/big", "/big?chunked=1"]) {
        const r = await exchange(page, { url: `${base}${path}`, maxBody: 100 });
        assert.equal(r.bodyTooLarge, true, path);
        assert.equal(r.networkError, true, path);
        assert.equal(r.body, "", path);
        const whole = await exchange(page, { url: `${base}${path}`, maxBody: 1000 });
        assert.equal(whole.body.length, 1000, path);
      }
    });

    test("every GET asks the server, whatever its reply said of caching", async () => {
      const page = await openPage(base);
      arrivals.delete("/counted");
      const first = await exchange(page, { url: `${base}/counted` });
      const second = await exchange(page, { url: `${base}/counted` });
      assert.deepEqual([first.body, second.body], ["1", "2"]);
    });

    test("pictures are decoded on request", async () => {
      const page = await openPage(base);
      const good = await exchange(page, { url: `${base}/pack.png`, decode: true });
      assert.deepEqual(good.image, { width: 3, height: 2 });
      const bad = await exchange(page, { url: `${base}/broken.png`, decode: true });
      assert.equal(bad.networkError, false);
      assert.equal(bad.image, undefined);
      assert.notEqual(bad.imageError, "");
    });

    test("file URLs read the module's files", async () => {
      const page = await openPage(base);
      await page.call("files.open", { folder: "/tree" });
      await page.call("files.write", { path: "/tree/reply.json", bytes: '{"ok":true}' });
      const r = await exchange(page, { url: "file:///tree/reply.json" });
      assert.equal(r.status, 200);
      assert.equal(r.body, '{"ok":true}');
      const missing = await exchange(page, { url: "file:///tree/missing.json" });
      assert.equal(missing.networkError, true);
    });
  });
}
