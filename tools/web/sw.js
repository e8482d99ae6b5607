// Lumora's service worker: keeps the page's files so that after one visit the
// game starts without a network. tools/web/page_files.py fills in the cache
// name (version, build number and a digest of the files) and the file list.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Every file or none: a half-filled cache would start a broken game offline.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // A new build drops the copies of older ones.
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('lumora-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'lumora.html';
  if (!FILES.includes(name)) return; // anything else (a test's tap file) goes to the network
  // The page's own files come from this build's copy, the page whatever its
  // query (test pages add one); the network serves them only if the copy is gone.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
