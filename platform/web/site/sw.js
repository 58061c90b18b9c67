// Keeps the site for play without a network. Each build has its own cache: a new build's worker
// fills its cache, takes over, and drops the older ones, so old and new files never mix.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'ovrelund-' + VERSION;
// The page, the program and what every visit needs; the assets the page used are added by it.
var SHELL = @SHELL@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // A file named with a version never changes: the copy the page has just loaded will do. The
    // others (the page itself, the manifest, the icons) are asked of the server afresh.
    return cache.addAll(SHELL.map(function (u) {
      return u.indexOf('?v=') >= 0 ? u : new Request(u, {cache: 'reload'});
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) {
      return n.indexOf('ovrelund-') === 0 && n !== CACHE;
    }).map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page names the assets it loaded (they differ by screen): keep them too.
self.addEventListener('message', function (event) {
  var keep = event.data && event.data.keep;
  if (!Array.isArray(keep)) return;
  var own = keep.filter(function (u) { return typeof u === 'string' && (u.indexOf('assets/') === 0 || u.indexOf('config/') === 0); });
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(own.map(function (u) {
      return cache.match(u).then(function (hit) { return hit || cache.add(u); });
    }));
  }));
});

self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET') return;
  var url = new URL(req.url);
  if (url.origin !== self.location.origin) return;  // the board and other sites: the network's
  if (req.mode === 'navigate') {
    // The page itself, whatever its query: the cached one when there is no network.
    event.respondWith(fetch(req).catch(function () {
      return caches.open(CACHE).then(function (c) { return c.match('index.html'); });
    }));
    return;
  }
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(req).then(function (hit) {
      if (hit) return hit;
      return fetch(req).then(function (res) {
        // Files named with this build's version are this build's: keep them for next time.
        if (res.ok && url.search.indexOf('v=') >= 0) cache.put(req, res.clone());
        return res;
      });
    });
  }));
});
