"use strict";
// The site's offline copy. The build writes in the files it keeps and a version made of their
// contents, so every new build is a new worker, keeping its copy under its own name and dropping
// the older ones once it takes over. The game's files come from the copy, the network only for
// what it lacks; nothing under api/ (the leaderboard server's live answers) is ever kept or
// answered from here: those requests go to the network as if there were no worker.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const PREFIX = "yulerunner-";
const CACHE = PREFIX + VERSION;
const SCOPE = new URL(self.registration.scope).pathname;

function live(url) {
  return url.pathname.startsWith("/api/") || url.pathname.startsWith(SCOPE + "api/");
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin || live(url)) return;
  // The page's address carries its options (?seed=, ?level=); the copy is the same page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(event.request)));
});
