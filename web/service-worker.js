// service-worker.js: keeps every file of one build of the site, so that after one visit the game starts without the network.
'use strict';

// Filled in by the build from the site's own files; the build's name is made from what they hold.
const BUILD = '@QV_BUILD@';
const FILES = [@QV_SITE_FILES@];
const CACHE = 'quorvane-' + BUILD;

// The whole site or nothing: a build's files come from the server, not from the browser's cache.
self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

// A new build takes over once no page of the old one is open, and the old build's files go then, all of
// them: a page never runs one build's program with another's.
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quorvane-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  e.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((kept) => kept || (request.mode === 'navigate' ? cache.match('index.html') : undefined))
    .then((kept) => kept || fetch(request))));
});
