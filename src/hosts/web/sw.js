// The page's offline copy: every file of the page, kept under the build's
// version (a digest of the files, written in when the site is made). A new
// build is a new sw.js: it takes its files whole into a new cache, takes
// over at once and drops the old cache; the page open at that moment says
// that the new version starts the next time it opens. Every file is served
// from the cache, the network only for what it does not hold.
'use strict';

const Version = '@KELVARIN_SITE_VERSION@';
const Files = [@KELVARIN_SITE_FILES@];
const CacheName = 'kelvarin-' + Version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName)
                      .then((cache) => cache.addAll(Files.map((file) => new Request(file, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name.startsWith('kelvarin-') &&
                                                                          name !== CacheName)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName).then(async (cache) => {
    const found = await cache.match(request.mode === 'navigate' ? './' : request, {ignoreSearch: true});
    return found || fetch(request);
  }));
});
