// Starting Ovrelund in the page: the program (with a bar of its bytes) and what the loading
// screen draws load side by side (loader.js), the save comes out of IndexedDB once this tab holds
// the game (the program's js/tabs.js and js/storage.js), the font is made ready, the board (or the
// browser) says whether we are online, and then the game's main runs; the other assets follow
// while it plays. The page's events reach the game through events.js.
(function () {
  'use strict';
  var version = window.OVRELUND_VERSION || 'dev';
  var params = new URLSearchParams(location.search);
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var input = document.getElementById('typing');
  var notice = document.getElementById('notice');
  var message = document.getElementById('message');
  var bar = document.getElementById('bar');
  var fill = document.getElementById('fill');

  function say(text) {
    message.textContent = text;
    if (bar) bar.style.display = 'none';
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
  function screenPixels() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.round(stage.clientWidth * dpr), h = Math.round(stage.clientHeight * dpr);
    // The game's option takes 100 to 10000 pixels a side.
    w = Math.max(100, Math.min(10000, w));
    h = Math.max(100, Math.min(10000, h));
    return {w: w, h: h};
  }
  // The content area's rule (as the engine computes it): the scale that picks the art's twins.
  function contentScale(px) {
    var scale = 1;
    [1, 1.5, 2, 3, 4, 6, 8].every(function (s) {
      if (px.w / s < 320 || px.h / s < 480) return false;
      scale = s;
      return true;
    });
    return scale;
  }

  var px = screenPixels();
  // The driven page has every file before the game starts, so that scripts play the same game
  // each time; a player's page starts once the loading screen's own files are in.
  var everyFileFirst = params.has('drive');
  var loader = fetch('assets.json?v=' + version).then(function (res) {
    if (!res.ok) throw new Error('assets.json: HTTP ' + res.status);
    return res.json();
  }).then(function (manifest) {
    ovr.loader = new window.OvrelundLoader(manifest, contentScale(px));
    return ovr.loader;
  });
  var firstFiles = loader.then(function (l) { return l.fetchNow(everyFileFirst ? null : 'start'); });

  function writeFile(path, bytes) {
    var parts = path.split('/');
    var dir = '';
    for (var i = 1; i < parts.length - 1; ++i) {
      dir += '/' + parts[i];
      try { FS.mkdir(dir); } catch (e) {}
    }
    FS.writeFile(path, bytes);
  }

  // The loading screen's pictures are decoded, and the font made ready, as soon as they are in
  // (while the program may still be arriving): the first frame is whole, and no later for it.
  var FIRST_PICTURES = /^\/assets\/(load_[a-z_0-9]*|art\/(symbol|particle_)[a-z0-9]+(_[24]x)?)\.png$/;
  function decodeFirstPictures(l) {
    ovr.predecoded = {};
    if (typeof createImageBitmap !== 'function') return Promise.resolve();
    return Promise.all(l.files.filter(function (f) { return FIRST_PICTURES.test(f.target); }).map(function (f) {
      var bytes = l.bytesOf(f.target);
      if (!bytes) return null;
      return createImageBitmap(new Blob([bytes], {type: pictureType(bytes)})).then(function (b) {
        ovr.predecoded[f.target] = b;
      }, function () {});
    }));
  }
  // What a picture file holds, by its first bytes (a WebP keeps the game's ".png" name).
  function pictureType(bytes) {
    var riff = bytes[0] === 0x52 && bytes[1] === 0x49 && bytes[2] === 0x46 && bytes[3] === 0x46;
    return riff && bytes[8] === 0x57 && bytes[9] === 0x45 ? 'image/webp' : 'image/png';
  }
  ovr.pictureType = pictureType;

  function loadFont(l) {
    var bytes = l.bytesOf('/assets/chava.regular.ttf');  // TrueType or WOFF2, as the site has it
    if (!bytes || typeof FontFace !== 'function') return Promise.resolve();
    var face = new FontFace('OvrelundGame', bytes.buffer);
    return face.load().then(function (f) { document.fonts.add(f); });
  }
  var firstLooks = firstFiles.then(function () {
    return loader.then(function (l) {
      return Promise.all([loadFont(l).catch(function () {}), decodeFirstPictures(l)]);
    });
  });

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
  // The bar under "Loading Ovrelund…" counts the program's bytes as they arrive, and the program
  // compiles while it downloads where the browser can.
  var programBytes = Number(window.OVRELUND_PROGRAM_BYTES) || 0;
  var shownBytes = 0, showing = false;
  function showProgress(got) {
    shownBytes = got;
    if (!programBytes || !bar || showing) return;
    showing = true;  // once a frame, however many pieces arrive meanwhile
    requestAnimationFrame(function () {
      showing = false;
      var part = Math.max(0, Math.min(1, shownBytes / programBytes));
      bar.style.display = 'block';
      fill.style.width = (100 * part).toFixed(1) + '%';
      bar.setAttribute('aria-valuenow', String(Math.round(100 * part)));
    });
  }
  function countedProgram(res) {
    if (!res.ok) throw new Error('ovrelund.wasm: HTTP ' + res.status);
    if (!res.body || typeof ReadableStream !== 'function') return res;
    var reader = res.body.getReader(), got = 0;
    var counted = new ReadableStream({
      pull: function (controller) {
        return reader.read().then(function (r) {
          if (r.done) return controller.close();
          got += r.value.length;
          showProgress(got);
          controller.enqueue(r.value);
        });
      },
    });
    return new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
  }
  function instantiateProgram(imports, receive) {
    fetch('ovrelund.wasm?v=' + version).then(countedProgram).then(function (res) {
      if (typeof WebAssembly.instantiateStreaming === 'function') {
        return WebAssembly.instantiateStreaming(res, imports);
      }
      return res.arrayBuffer().then(function (b) { return WebAssembly.instantiate(b, imports); });
    }).then(function (r) { receive(r.instance, r.module); }, function (e) {
      console.error(e);
      say('Ovrelund could not be loaded. Check the connection and reload.');
    });
    return {};
  }

  var runtimeReady = new Promise(function (resolve) {
    window.Module = {
      ovr: ovr,
      noInitialRun: true,
      locateFile: function (name) { return name + '?v=' + version; },
      instantiateWasm: instantiateProgram,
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

  // The start: the program and the loading screen's files, the save out of IndexedDB, the font,
  // whether we are online; then the game's main, and the rest of the files while it plays.
  function mark(name) {
    if (window.performance && performance.mark) performance.mark(name);
  }
  runtimeReady.then(function () { mark('ovrelund: program ready'); });
  firstFiles.then(function () { mark('ovrelund: first files in'); });
  var started = Promise.all([runtimeReady, loader, firstFiles, firstLooks]).then(function (r) {
    var l = r[1];
    l.setWriter(writeFile);
    var config = {};
    try { config = JSON.parse(new TextDecoder().decode(FS.readFile('/config/web.json'))); } catch (e) {}
    // The save is read from here on, once this tab holds the game (ovrGate).
    return Promise.all([Module['ovrGate'](), probe(config)]).then(function (s) {
      ovr.online = s[1];
      mark('ovrelund: main');
      say('');
      var status = Module['callMain'](argumentsFor(config));
      s[0].forEach(log);
      ovr.started = true;
      // The first frame is drawn before main returns: the time to it, from the navigation's start.
      window.ovrelund.firstFrameMs = performance.now();
      l.flow();
      return status;
    });
  });
  started.catch(function (e) {
    console.error(e);
    say('Ovrelund could not start: ' + e.message);
  });

  // What installing reads (the manifest, the icons), once the first frame is up.
  started.then(function () {
    [['manifest', 'manifest.webmanifest'], ['icon', 'icons/icon-192.png'],
     ['apple-touch-icon', 'icons/icon-192.png']].forEach(function (l) {
      var link = document.createElement('link');
      link.rel = l[0];
      link.href = l[1];
      if (l[0] === 'icon') link.type = 'image/png';
      document.head.appendChild(link);
    });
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
  // The worker is set up once every file has arrived, so that on a first visit it copies what
  // the page already has instead of fetching it beside the page; it is handed the page's list.
  if ('serviceWorker' in navigator && (location.protocol === 'https:' || pageOnLoopback)) {
    started.then(function () { return ovr.loader.all(); }).then(function () {
      var keep = function (worker) {
        if (worker) worker.postMessage({keep: ovr.loader.urls()});
      };
      return navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).then(function (reg) {
        if (reg.active) keep(reg.active);
        navigator.serviceWorker.ready.then(function (r) { keep(r.active); });
        // A new build's worker takes over with only its shell: it learns the assets from us too.
        navigator.serviceWorker.addEventListener('controllerchange', function () {
          keep(navigator.serviceWorker.controller);
        });
      });
    }).catch(function (e) { console.log('No offline copy: ' + e); });
  }
})();
