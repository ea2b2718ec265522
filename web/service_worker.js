// Keeps the page's own files so that the page loads offline, and updates
// them as a whole. site_version.js (written by the build) names the site's
// version, a hash of every file, and its files. A new version is fetched
// past the browser's HTTP cache (cache: 'no-cache': each file checked with
// the server), all of it into a cache of its own; only when every file is
// there does it wait, and the page offers to reload into it. Once it takes
// over, the caches of other versions are dropped. Every request is answered
// from the version's cache, so that a page never mixes two versions;
// nothing is asked of any other host. Every answer carries the headers
// that make a page it controls cross-origin isolated (a page and workers
// that may share memory between threads: the worker's reads then overlap
// its runs), whatever the server sent.
importScripts('site_version.js');
const { version, files } = self.kSite;
const kPrefix = 'd88cut-page-';
const kCache = `${kPrefix}${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    const responses = await Promise.all(['./', ...files].map(async (file) => {
      const response = await fetch(file, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      return [file, response];
    }));
    await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
    // The first version takes over at once; a later one when the page asks.
    if (!self.registration.active) await self.skipWaiting();
  })().catch(async (error) => {
    await caches.delete(kCache);
    throw error;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

const kIsolating = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };
function isolated(response) {
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(kIsolating)) headers.set(name, value);
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, { ignoreSearch: true });
    return isolated(kept ?? await fetch(request));
  })());
});
