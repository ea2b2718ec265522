// Keeps the page's own files so that the page reloads offline. Every
// request goes to the network first (so an update shows at once) and falls
// back to what was kept; nothing is asked of any other host.
const kCache = 'd88cut-page';
// The site's files, as web/CMakeLists.txt lists them (the offline browser
// test compares what is kept with the site).
const kFiles = ['./', 'index.html', 'style.css', 'manifest.webmanifest', 'icon.svg', 'app.js',
  'arguments.js', 'messenger.js', 'worker.js', 'program_output.js', 'report.js', 'cut.js', 'downloads.js',
  'disk_map.js', 'fflate.js', 'd88.js', 'd88.wasm', 'demo.d88.gz'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
