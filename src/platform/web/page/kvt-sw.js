// Keeps the page for use without a network: the first visit stores its files
// in the browser's cache, and from then on they come from there (the address's
// query, ?explore=K and the like, does not matter). The build writes the
// version, a digest of the files, so a new build replaces the stored copy.
"use strict";
const VERSION = "@KVT_PAGE_VERSION@";
const CACHE = `kvt-page-${VERSION}`;
const FILES = ["./", "index.html", "kvt.js", "kvt.wasm", "kvt-page.js", "kvt-page.css", "manifest.webmanifest",
               "favicon.svg", "favicon.png", "icon-128.png", "icon-256.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("kvt-page-") && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const stored = await cache.match(request, { ignoreSearch: true });
    return stored || fetch(request);
  }));
});
