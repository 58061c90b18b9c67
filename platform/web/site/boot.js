// Starting Ovrelund in the page: the program and the assets load side by side, the save comes
// out of IndexedDB once this tab holds the game (the program's js/tabs.js and js/storage.js),
// the font is made ready, the board (or the browser) says whether we are online, and then the
// game's main runs. The page's events reach the game through events.js.
(function () {
  'use strict';
  var version = window.OVRELUND_VERSION || 'dev';
  var params = new URLSearchParams(location.search);
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var input = document.getElementById('typing');
  var notice = document.getElementById('notice');

  function say(text) {
    notice.textContent = text;
    notice.style.display = text ? 'flex' : 'none';
  }

  var ovr = {
    canvas: canvas,
    context: canvas.getContext('2d', {alpha: false}),
    input: input,
    inputShown: false,
    inputValue: '',
    dpr: window.devicePixelRatio || 1,
    online: false,
    stopped: false,
    pixelsPerPoint: 1,
    // The canvas's backing pixels follow the page's size and pixel ratio (a turn, a resize).
    fitCanvas: function () {
      ovr.dpr = window.devicePixelRatio || 1;
      var w = Math.max(1, Math.round(stage.clientWidth * ovr.dpr));
      var h = Math.max(1, Math.round(stage.clientHeight * ovr.dpr));
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      return canvas;
    },
    redraw: function () {
      if (Module['_ovr_resized']) Module['_ovr_resized']();
    },
  };
  ovr.context.imageSmoothingQuality = 'high';

  // The game's log line, from the page.
  function log(line) {
    if (Module['_ovr_log'] && Module['ccall']) Module['ccall']('ovr_log', null, ['string'], [line]);
    else console.log(line);
  }

  // ---- what to load ----
  var contentScale = 1;
  function screenPixels() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.round(stage.clientWidth * dpr), h = Math.round(stage.clientHeight * dpr);
    // The game's option takes 100 to 10000 pixels a side.
    w = Math.max(100, Math.min(10000, w));
    h = Math.max(100, Math.min(10000, h));
    return {w: w, h: h};
  }
  // The content area's rule (as the engine computes it): high-resolution art from a scale of 2.
  function usesHighResolution(px) {
    return px.w / 2 >= 320 && px.h / 2 >= 480;
  }

  function fetchBytes(url) {
    return fetch(url).then(function (res) {
      if (!res.ok) throw new Error(url + ': HTTP ' + res.status);
      return res.arrayBuffer();
    });
  }

  // Of each picture only the one the screen shows: "_2x" where there is one at scale 2 or more.
  function chooseAssets(list, high) {
    var names = {};
    list.forEach(function (f) { names[f.path] = true; });
    return list.filter(function (f) {
      if (f.skip) return false;
      var m = /^(.*)_2x(\.[a-z]+)$/.exec(f.path);
      if (m) return high;
      var dot = f.path.lastIndexOf('.');
      var hi = f.path.slice(0, dot) + '_2x' + f.path.slice(dot);
      return !(high && names[hi]);
    });
  }

  var px = screenPixels();
  var loaded = fetch('assets.json?v=' + version).then(function (res) {
    if (!res.ok) throw new Error('assets.json: HTTP ' + res.status);
    return res.json();
  }).then(function (manifest) {
    var chosen = chooseAssets(manifest.files, usesHighResolution(px));
    var urls = chosen.map(function (f) { return f.url; });
    return Promise.all(chosen.map(function (f) {
      return fetchBytes(f.url).then(function (bytes) { return {path: f.target, bytes: bytes}; });
    })).then(function (files) {
      // The worker keeps exactly these for the next visit without a network.
      if (navigator.serviceWorker && navigator.serviceWorker.controller) {
        navigator.serviceWorker.controller.postMessage({keep: urls});
      }
      ovr.usedUrls = urls;
      return files;
    });
  });

  function writeFiles(files) {
    files.forEach(function (f) {
      var parts = f.path.split('/');
      var dir = '';
      for (var i = 1; i < parts.length - 1; ++i) {
        dir += '/' + parts[i];
        try { FS.mkdir(dir); } catch (e) {}
      }
      FS.writeFile(f.path, new Uint8Array(f.bytes));
    });
  }

  // The loading screen's pictures are decoded before the game starts, so its first frame is whole.
  var FIRST_PICTURES = /^\/assets\/(load_[a-z_0-9]*|art\/symbol[0-9]+(_2x)?)\.png$/;
  function decodeFirstPictures(files) {
    ovr.predecoded = {};
    if (typeof createImageBitmap !== 'function') return Promise.resolve();
    return Promise.all(files.filter(function (f) { return FIRST_PICTURES.test(f.path); }).map(function (f) {
      return createImageBitmap(new Blob([f.bytes], {type: 'image/png'})).then(function (b) {
        ovr.predecoded[f.path] = b;
      }, function () {});
    }));
  }

  function loadFont() {
    var bytes = FS.readFile('/assets/chava.regular.ttf');
    if (typeof FontFace !== 'function') return Promise.resolve();
    var face = new FontFace('OvrelundGame', bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    return face.load().then(function (f) { document.fonts.add(f); });
  }

  // ---- online? ----
  function isLoopbackUrl(u) {
    try {
      var h = new URL(u).hostname;
      return h === '127.0.0.1' || h === 'localhost' || h === '[::1]';
    } catch (e) {
      return false;
    }
  }
  var pageOnLoopback = isLoopbackUrl(location.href);
  // A board named in the address is taken only on this machine (tests, `make board`).
  var boardParam = params.get('board');
  if (boardParam && !(pageOnLoopback && isLoopbackUrl(boardParam) && /^http:\/\//.test(boardParam))) {
    console.log('Ignoring board=' + boardParam + ': only a board on this machine may be named in the address');
    boardParam = null;
  }

  function probe(config) {
    if (params.has('offline')) return Promise.resolve(false);
    if (params.has('online')) return Promise.resolve(true);
    var board = boardParam || (config.board && config.board.address) || '';
    if (!board) return Promise.resolve(navigator.onLine !== false);
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var limit = (config.reachability && config.reachability.timeoutMs) || 2000;
    var timer = setTimeout(function () { if (controller) controller.abort(); }, limit);
    var code = (config.board && config.board.publicCode) || '';
    return fetch(board.replace(/\/+$/, '') + '/v1/entries', {
      headers: {'X-Board-Code': code}, cache: 'no-store', credentials: 'omit', mode: 'cors',
      signal: controller ? controller.signal : undefined,
    }).then(function () { return true; }, function () { return false; }).then(function (ok) {
      clearTimeout(timer);
      return ok;
    });
  }

  // ---- the program ----
  var runtimeReady = new Promise(function (resolve) {
    window.Module = {
      ovr: ovr,
      noInitialRun: true,
      locateFile: function (name) { return name + '?v=' + version; },
      onRuntimeInitialized: resolve,
      print: function (t) { console.log(t); },
      // The game's log lines (plain lines without levels).
      printErr: function (t) { console.log(t); },
    };
  });
  var Module = window.Module;
  var script = document.createElement('script');
  script.src = 'ovrelund.js?v=' + version;
  script.onerror = function () { say('Ovrelund could not be loaded. Check the connection and reload.'); };
  document.body.appendChild(script);

  function argumentsFor(config) {
    var now = screenPixels();  // the page may have waited for the phone to be turned upright
    var args = ['--screen', now.w + 'x' + now.h];
    if (params.has('drive')) args.push('--drive');
    if (params.get('seed')) args.push('--seed', params.get('seed'));
    if (params.get('now')) args.push('--now', params.get('now'));
    if (params.get('platform')) args.push('--platform', params.get('platform'));
    if (boardParam) args.push('--board', boardParam);
    return args;
  }

  var started = Promise.all([runtimeReady, loaded]).then(function (r) {
    writeFiles(r[1]);
    var config = {};
    try { config = JSON.parse(new TextDecoder().decode(FS.readFile('/config/web.json'))); } catch (e) {}
    return Promise.all([Module['ovrGate'](), loadFont().catch(function () {}), probe(config),
                        decodeFirstPictures(r[1])]).then(function (s) {
      ovr.online = s[2];
      say('');
      var status = Module['callMain'](argumentsFor(config));
      s[0].forEach(log);
      ovr.started = true;
      // The first frame is drawn before main returns: the time to it, from the navigation's start.
      window.ovrelund.firstFrameMs = performance.now();
      return status;
    });
  });
  started.catch(function (e) {
    console.error(e);
    say('Ovrelund could not start: ' + e.message);
  });

  // ---- the driver's entry ----
  window.ovrelund = {
    version: version,
    ready: started,
    firstFrameMs: null,
    drive: function (line) {
      if (!ovr.started) return JSON.stringify({ok: false, error: 'the game has not started yet'});
      return Module['ccall']('ovr_drive', 'string', ['string'], [String(line)]);
    },
  };

  // ---- offline after the first visit ----
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || pageOnLoopback)) {
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then(function (reg) {
      // On the first visit the worker starts after the page has loaded its files: hand it the list.
      var keep = function (worker) {
        if (worker && ovr.usedUrls) worker.postMessage({keep: ovr.usedUrls});
      };
      loaded.then(function () {
        if (reg.active) keep(reg.active);
        navigator.serviceWorker.ready.then(function (r) { keep(r.active); });
        // A new build's worker takes over with only its shell: it learns the assets from us too.
        navigator.serviceWorker.addEventListener('controllerchange', function () {
          keep(navigator.serviceWorker.controller);
        });
      });
    }, function (e) { console.log('No offline copy: ' + e); });
  }
})();
