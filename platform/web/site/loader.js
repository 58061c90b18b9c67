// The site's assets, fetched most needed first (assets.json's order): the first stage before the
// game starts (what the loading screen draws), the rest while it plays, a few at a time, so that
// a screen waiting for its pictures has them fetched next (want). Each file lands in the page's
// file system under the name the game uses; whoever waits for one hears of it (whenArrived).
(function () {
  'use strict';

  var TWIN = /^(.*)_([24])x(\.[a-z0-9]+)$/;
  var AT_ONCE = 4;           // fetches at a time once the game runs
  var RETRY_MS = [1000, 2000, 4000];

  // Of each picture the twin the screen shows: "_4x" from a content scale of 4, "_2x" from 2.
  function choose(files, scale) {
    var byName = {};
    files.forEach(function (f) {
      f.target = '/' + f.path;  // where it lies in the page's file system
      byName[f.path] = f;
    });
    var wanted = scale >= 4 ? [4, 2] : scale >= 2 ? [2] : [];
    return files.filter(function (f) {
      var m = TWIN.exec(f.path);
      if (m) {
        var plain = m[1] + m[3];
        for (var i = 0; i < wanted.length; ++i) {
          var name = m[1] + '_' + wanted[i] + 'x' + m[3];
          if (byName[name]) return name === f.path && !!byName[plain];
        }
        return false;
      }
      for (var j = 0; j < wanted.length; ++j) {
        var dot = f.path.lastIndexOf('.');
        if (byName[f.path.slice(0, dot) + '_' + wanted[j] + 'x' + f.path.slice(dot)]) return false;
      }
      return true;
    });
  }

  function Loader(manifest, scale) {
    this.files = choose(manifest.files, scale);
    this.byTarget = {};
    this.files.forEach(function (f) { this.byTarget[f.target] = f; f.state = 'waiting'; }, this);
    this.queue = this.files.slice();  // in assets.json's order, most needed first
    this.running = 0;
    this.flowing = false;  // false until the game has started: the program comes first
    this.arrivals = {};    // target -> [callbacks]
    this.writer = null;    // once the program runs: writes a file into its file system
    this.held = [];        // arrived before there was a file system
    this.failing = 0;      // fetches failed since the last one that worked: the network is away
  }

  Loader.prototype = {
    // The one file listed for a name the game uses (a full path, "/assets/art/x_2x.png").
    entry: function (target) { return this.byTarget[target] || null; },

    // 'arrived', 'coming' (listed, not here yet) or '' (not part of the site).
    state: function (target) {
      var f = this.byTarget[target];
      return !f ? '' : f.state === 'arrived' ? 'arrived' : 'coming';
    },

    whenArrived: function (target, fn) {
      if (this.state(target) !== 'coming') return fn();
      (this.arrivals[target] = this.arrivals[target] || []).push(fn);
    },

    // Everything of a stage ('start') or every file (null), fetched now; settles when all are in.
    fetchNow: function (stage) {
      var self = this;
      var some = this.files.filter(function (f) { return stage === null || f.stage === stage; });
      return Promise.all(some.map(function (f) { return self.fetchOne(f); }));
    },

    // From now on the rest comes, a few at a time.
    flow: function () {
      this.flowing = true;
      this.pump();
    },

    // These are needed now (full paths): they go first.
    want: function (targets) {
      var front = [];
      targets.forEach(function (t) {
        var f = this.byTarget[t];
        if (f && f.state === 'waiting') front.push(f);
      }, this);
      if (!front.length) return;
      this.queue = front.concat(this.queue.filter(function (f) { return front.indexOf(f) < 0; }));
      this.pump();
    },

    // Every file is in: settles once the last has arrived.
    all: function () {
      var self = this;
      return new Promise(function (resolve) {
        var check = function () {
          if (self.files.every(function (f) { return f.state === 'arrived'; })) resolve();
          else setTimeout(check, 250);
        };
        check();
      });
    },

    urls: function () { return this.files.map(function (f) { return f.url; }); },

    setWriter: function (write) {
      this.writer = write;
      var held = this.held;
      this.held = [];
      held.forEach(function (h) { this.land(h.f, h.bytes); }, this);
    },

    pump: function () {
      while (this.flowing && this.running < AT_ONCE && this.queue.length) {
        var f = this.queue.shift();
        if (f.state !== 'waiting') continue;
        this.fetchOne(f);
      }
    },

    // One file, tried again, later and later, for as long as the page lives.
    fetchOne: function (f) {
      var self = this;
      if (f.promise) return f.promise;
      f.state = 'fetching';
      ++this.running;
      var attempt = 0;
      var tryOnce = function () {
        return fetch(f.url).then(function (res) {
          if (!res.ok) throw new Error(f.url + ': HTTP ' + res.status);
          return res.arrayBuffer();
        }).then(function (bytes) {
          --self.running;
          self.failing = 0;
          self.land(f, bytes);
          self.pump();
        }, function (e) {
          ++self.failing;
          var wait = RETRY_MS[Math.min(attempt++, RETRY_MS.length - 1)];
          return new Promise(function (r) {
            var timer = setTimeout(again, wait);
            function again() {
              clearTimeout(timer);
              window.removeEventListener('online', again);
              r();
            }
            window.addEventListener('online', again);  // the network is back: at once
          }).then(tryOnce);
        });
      };
      f.promise = tryOnce();
      return f.promise;
    },

    // A first-stage file's bytes before the program has a file system to hold them.
    bytesOf: function (target) {
      for (var i = 0; i < this.held.length; ++i) {
        if (this.held[i].f.target === target) return new Uint8Array(this.held[i].bytes);
      }
      return null;
    },

    land: function (f, bytes) {
      if (!this.writer) {
        this.held.push({f: f, bytes: bytes});
        return;
      }
      this.writer(f.target, new Uint8Array(bytes));
      f.state = 'arrived';
      var waiting = this.arrivals[f.target] || [];
      delete this.arrivals[f.target];
      waiting.forEach(function (fn) { try { fn(); } catch (e) { console.error(e); } });
    },
  };

  window.OvrelundLoader = Loader;
})();
