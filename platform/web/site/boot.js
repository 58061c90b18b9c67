// Starting Ovrelund in the page: the program (with a bar of its bytes) and what the loading
// screen draws load side by side (loader.js), the save comes out of IndexedDB, the font is made
// ready, the board (or the browser) says whether we are online, and then the game's main runs;
// the other assets follow while it plays. The page's events reach the game through events.js.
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
    closed: function () {
      ovr.stopped = true;
      input.blur();
      try { window.close(); } catch (e) {}
      say('Ovrelund has closed. Reload the page to play again.');
    },
    syncStorage: syncStorage,
    keepAtOnce: keepAtOnce,
  };
  ovr.context.imageSmoothingQuality = 'high';

  // The game's log line, from the page.
  function log(line) {
    if (Module['_ovr_log'] && Module['ccall']) Module['ccall']('ovr_log', null, ['string'], [line]);
    else console.log(line);
  }

  // ---- the save in IndexedDB ----
  var syncing = false, syncAgain = false, syncFailed = false, storageReady = false;
  function syncStorage() {
    if (!storageReady) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (!syncFailed) log("Couldn't keep the save in the browser's storage: " + (err.message || err));
        syncFailed = true;
      } else {
        syncFailed = false;
      }
      if (syncAgain) {
        syncAgain = false;
        syncStorage();
      }
    });
  }

  // ---- the save at once, in localStorage ----
  // IndexedDB is written a few milliseconds after each save, and a tab closed or reloaded in
  // that moment would lose it. So every completed save of the game's file is also copied into
  // localStorage, which is written before the save returns (the file is small). Both copies carry
  // a generation: the one in localStorage beside its text, IndexedDB's in a small file beside
  // the save (the two files reach IndexedDB together). At start the newer copy wins and
  // IndexedDB catches up. Pictures (the icons) stay in IndexedDB alone: too large to copy at
  // every save. Two tabs: each tab's saves take generations past the other's (as the browser
  // tells it of them), so the last save made in either tab is the one the next start finds.
  var SAVE_FILE = '/documents/settings.json';
  var GENERATION_FILE = SAVE_FILE + '.generation';
  var COPY_KEY = 'ovrelund:' + SAVE_FILE;
  var generation = 0, copyFailed = false;

  function localCopies() {
    return window.localStorage;  // a getter that throws where the browser refuses the site storage
  }
  function checksum(text) {  // FNV-1a over the characters: a damaged or cut copy shows
    var h = 0x811c9dc5;
    for (var i = 0; i < text.length; ++i) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
    return ('0000000' + h.toString(16)).slice(-8);
  }
  function bytesToText(bytes) {  // one character per byte
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return text;
  }
  // The copy is "GENERATION CHECKSUM TEXT". Answers null when there is none, {error} when it
  // does not decode, else {generation, text}.
  var COPY_FORM = /^([1-9][0-9]{0,15}) ([0-9a-f]{8}) /;
  function decodeCopy(item) {
    if (item === null) return null;
    var m = COPY_FORM.exec(item);
    if (!m || !Number.isSafeInteger(Number(m[1]) + 1)) return {error: 'not a copy of the save'};
    var text = item.slice(m[0].length);
    if (checksum(text) !== m[2]) return {error: 'its checksum does not match'};
    if (/[^\x00-\xff]/.test(text)) return {error: 'not a copy of the save'};
    return {generation: Number(m[1]), text: text};
  }
  function textToBytes(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  function readGenerationFile() {
    try {
      var text = FS.readFile(GENERATION_FILE, {encoding: 'utf8'});
      return /^[0-9]{1,16}$/.test(text) && Number.isSafeInteger(Number(text) + 1) ? Number(text) : 0;
    } catch (e) {
      return 0;
    }
  }

  // Called by the game as each replacement of a file in the documents folder completes.
  function keepAtOnce(path) {
    if (path !== SAVE_FILE) return;
    var bytes;
    try {
      bytes = FS.readFile(SAVE_FILE);
    } catch (e) {
      return;
    }
    generation += 1;
    try {
      FS.writeFile(GENERATION_FILE, String(generation));
    } catch (e) {}
    try {
      var text = bytesToText(bytes);
      localCopies().setItem(COPY_KEY, generation + ' ' + checksum(text) + ' ' + text);
      copyFailed = false;
    } catch (e) {
      if (!copyFailed) {
        log("Couldn't keep the save in the browser's local storage at once (it reaches IndexedDB a moment " +
            'later): ' + (e.message || e));
      }
      copyFailed = true;
    }
  }

  // Another tab's save: ours now take generations past it.
  window.addEventListener('storage', function (e) {
    var m = e.key === COPY_KEY && e.newValue ? COPY_FORM.exec(e.newValue) : null;
    if (m && Number.isSafeInteger(Number(m[1]) + 1)) generation = Math.max(generation, Number(m[1]));
  });

  // After IndexedDB has been read in: the newer of the two copies becomes the save the game
  // reads. Answers the lines for the game's log.
  function takeNewerCopy() {
    var lines = [];
    var onDisk = readGenerationFile();
    generation = onDisk;
    var copy = null;
    try {
      copy = decodeCopy(localCopies().getItem(COPY_KEY));
    } catch (e) {
      lines.push("The browser's local storage cannot be read (the save is kept in IndexedDB alone): " +
                 (e.message || e));
      copyFailed = true;
    }
    if (copy && copy.error) {
      lines.push("Ignored the copy of the save in the browser's local storage: " + copy.error);
    } else if (copy) {
      generation = Math.max(onDisk, copy.generation);
      if (copy.generation > onDisk) {
        try {
          FS.writeFile(SAVE_FILE, textToBytes(copy.text));
          FS.writeFile(GENERATION_FILE, String(copy.generation));
          lines.push("The save was taken from the browser's local storage, newer than IndexedDB's");
        } catch (e) {
          lines.push("Couldn't take the save from the browser's local storage: " + (e.message || e));
        }
      }
    }
    return lines;
  }

  function mountDocuments() {
    return new Promise(function (resolve) {
      var lines = [];
      var done = function () {
        lines = lines.concat(takeNewerCopy());
        syncStorage();  // IndexedDB catches up with a copy taken from localStorage
        resolve(lines);
      };
      try {
        FS.mkdir('/documents');
        FS.mount(IDBFS, {}, '/documents');
      } catch (e) {
        console.log("Couldn't open the browser's storage: " + e);
        lines.push("Couldn't open the browser's storage: " + e);
        return done();
      }
      FS.syncfs(true, function (err) {
        storageReady = !err;
        if (err) lines.push("Couldn't read the save from the browser's storage: " + (err.message || err));
        done();
      });
    });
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
    var args = ['--screen', px.w + 'x' + px.h];
    if (params.has('drive')) args.push('--drive');
    if (params.get('seed')) args.push('--seed', params.get('seed'));
    if (params.get('now')) args.push('--now', params.get('now'));
    if (params.get('platform')) args.push('--platform', params.get('platform'));
    if (boardParam) args.push('--board', boardParam);
    return args;
  }

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) {
      if (!granted) console.log('The browser keeps the save only as long as it has room');
    }, function () {});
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
    // The save is read from here on (mountDocuments): whatever must come first goes before it.
    return Promise.all([mountDocuments(), probe(config)]).then(function (s) {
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
