// Offline play: the page, the game's module and assets and the content tree are kept in a
// cache of this version of the site, filled when the service worker installs, so from the
// second visit on the game starts and plays with the network off.
//   - the app (page, JS, wasm, packed assets, icons) comes from the cache: it changes only
//     with a new version of the site, and a new version is a new service worker (its version
//     and file list are written into this file when the site is built), which fills a cache
//     of its own and removes the old one once it has taken over;
//   - the content tree (catalogue, packs, remote configuration, pack icons) is asked of the
//     network first, so a content update is picked up whenever the phone is online; the cache
//     answers when the network does not (offline, or slower than kNetworkWait) and keeps each
//     fresh answer.
// Anything else (analytics, reviews, other hosts) goes to the network untouched.
'use strict';

const VERSION = '@VERSION@';
const APP_FILES = @APP_FILES@;
const CONTENT_FILES = @CONTENT_FILES@;
const CONTENT_PREFIX = '@CONTENT_PREFIX@';
const CACHE = `quillora-${VERSION}`;
const kNetworkWait = 4000;  // ms before a slow network loses to the cache

const scope = new URL(self.registration.scope);
const inScope = (path) => new URL(path, scope).href;
const appUrls = new Set(APP_FILES.map(inScope));
appUrls.add(scope.href);  // the page under its folder's own address

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Fresh copies, never the browser's HTTP cache: they must be this version's files.
    await cache.addAll([...APP_FILES, ...CONTENT_FILES].map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('quillora-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function isContent(url) {
  return url.href.startsWith(inScope(CONTENT_PREFIX));
}

async function fromCache(request) {
  const cache = await caches.open(CACHE);
  return cache.match(request, { ignoreSearch: true });
}

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request).then(async (response) => {
    if (response.ok) await cache.put(request, response.clone());
    return response;
  });
  let timer;
  const slow = new Promise((resolve) => { timer = setTimeout(resolve, kNetworkWait); });
  try {
    const first = await Promise.race([network, slow]);
    if (first) return first;
    // Slower than the wait: the cache if it has the file, else the network after all.
    const cached = await cache.match(request, { ignoreSearch: true });
    return cached || network;
  } catch (e) {
    const cached = await cache.match(request, { ignoreSearch: true });
    if (cached) return cached;
    throw e;
  } finally {
    clearTimeout(timer);
  }
}

async function cacheFirst(request) {
  const cached = await fromCache(request);
  if (cached) return cached;
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  if (isContent(url)) {
    event.respondWith(networkFirst(request));
  } else if (appUrls.has(url.origin + url.pathname) || request.mode === 'navigate') {
    // A navigation to any address in the site gets the page (from the cache when offline).
    event.respondWith(request.mode === 'navigate'
      ? fromCache(new Request(scope.href + 'index.html')).then((r) => r || fetch(request))
      : cacheFirst(request));
  }
});
