// Keeps the game's files so that it starts offline after the first visit. scripts/web puts the
// build's hash in the cache name: a new build fills a new cache and the old one is dropped.
const CACHE = "strikeline-@BUILD@";
const FILES = ["./", "index.html", "shell.js", "strikeline.js", "strikeline.wasm",
  "strikeline.data", "manifest.webmanifest", "icon.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The cached copy first (the files of one build never change); the network for the rest.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request)));
});
