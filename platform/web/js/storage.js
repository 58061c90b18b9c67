// The save in the browser. The documents folder lives in IndexedDB (Emscripten's IDBFS), copied
// there a few milliseconds after each completed change; a tab closed or reloaded in that moment
// would lose it, so every completed save of settings.json is also copied at once into
// localStorage, before the save returns (the file is small). Pictures (the icons) stay in
// IndexedDB alone: too large to copy at every save.
//
// Both copies carry a generation: localStorage's beside its text ("GENERATION CHECKSUM TEXT"),
// IndexedDB's in a small file beside the save (the two files reach IndexedDB together). At start
// the newer copy wins and IndexedDB catches up, and the tab that now plays takes the next
// generation at once. A tab never writes a save older than the one stored: before each copy it
// looks at localStorage's generation, and before each write to IndexedDB at IndexedDB's; when
// either is past its own, or another tab's save is announced, this tab has lost the game to
// another one (tabs.js) and writes nothing more, ever. That holds whatever the tabs' locks say:
// after a crash, a sleep, or in a browser without Web Locks.
mergeInto(LibraryManager.library, {
  $OVRSave__deps: ['$FS', '$IDBFS', '$OVRNotice'],
  $OVRSave__postset: 'OVRSave.install();',
  $OVRSave: {
    FOLDER: '/documents',
    SAVE_FILE: '/documents/settings.json',
    GENERATION_FILE: '/documents/settings.json.generation',
    COPY_KEY: 'ovrelund:/documents/settings.json',
    generation: 0,  // of the save this tab last read or wrote
    stale: false,   // another tab has the game: this one never writes again
    opened: false,  // this tab has read the save: it plays
    ready: false,   // IndexedDB has been read, so it may be written
    syncing: false,
    again: false,
    failed: false,
    copyFailed: false,
    waiting: [],       // told, once the writes asked for so far are in IndexedDB, whether they are
    previous: null,    // localStorage's copy before the last one this tab wrote
    onLost: function () {},  // tabs.js: what the page does once another tab has the game

    log: function (line) {
      if (Module['_ovr_log'] && Module['ccall']) Module['ccall']('ovr_log', null, ['string'], [line]);
      else console.log(line);
    },
    copies: function () {
      return window.localStorage;  // a getter that throws where the browser refuses the site storage
    },
    checksum: function (text) {  // FNV-1a over the characters: a damaged or cut copy shows
      var h = 0x811c9dc5;
      for (var i = 0; i < text.length; ++i) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193) >>> 0;
      return ('0000000' + h.toString(16)).slice(-8);
    },
    bytesToText: function (bytes) {  // one character per byte
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return text;
    },
    textToBytes: function (text) {
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return bytes;
    },
    readGeneration: function (text) {
      return /^[0-9]{1,16}$/.test(text) && Number.isSafeInteger(Number(text) + 1) ? Number(text) : 0;
    },
    // A copy in localStorage: null when there is none, {error} when it does not decode, else
    // {generation, text}.
    decodeCopy: function (item) {
      if (item === null || item === undefined) return null;
      var m = /^([1-9][0-9]{0,15}) ([0-9a-f]{8}) /.exec(item);
      if (!m || !Number.isSafeInteger(Number(m[1]) + 1)) return {error: 'not a copy of the save'};
      var text = item.slice(m[0].length);
      if (OVRSave.checksum(text) !== m[2]) return {error: 'its checksum does not match'};
      if (/[^\x00-\xff]/.test(text)) return {error: 'not a copy of the save'};
      return {generation: Number(m[1]), text: text};
    },
    // The generation of localStorage's copy, 0 when there is none that reads.
    storedGeneration: function () {
      try {
        var copy = OVRSave.decodeCopy(OVRSave.copies().getItem(OVRSave.COPY_KEY));
        return copy && !copy.error ? copy.generation : 0;
      } catch (e) {
        return 0;
      }
    },
    fileGeneration: function () {
      try {
        return OVRSave.readGeneration(FS.readFile(OVRSave.GENERATION_FILE, {encoding: 'utf8'}));
      } catch (e) {
        return 0;
      }
    },

    // Another tab's save, announced by the browser: that tab has the game now.
    install: function () {
      window.addEventListener('storage', function (e) {
        if (e.key !== OVRSave.COPY_KEY || !e.newValue || !OVRSave.opened) return;
        var copy = OVRSave.decodeCopy(e.newValue);
        if (copy && !copy.error && copy.generation > OVRSave.generation) OVRSave.lose();
      });
    },
    lose: function () {
      if (OVRSave.stale) return;
      OVRSave.stale = true;
      OVRSave.log('Another tab has saved the game since: this one writes nothing more');
      OVRSave.onLost();
      OVRSave.settle();
    },

    // This tab's next save, in localStorage before the save returns.
    writeCopy: function (text) {
      try {
        var store = OVRSave.copies();
        OVRSave.previous = store.getItem(OVRSave.COPY_KEY);
        store.setItem(OVRSave.COPY_KEY, OVRSave.generation + ' ' + OVRSave.checksum(text) + ' ' + text);
        OVRSave.copyFailed = false;
      } catch (e) {
        if (!OVRSave.copyFailed) {
          OVRSave.log("Couldn't keep the save in the browser's local storage at once (it reaches IndexedDB a moment " +
                      'later): ' + (e.message || e));
        }
        OVRSave.copyFailed = true;
      }
    },
    // Called by the game as each replacement of a file in the documents folder completes.
    keep: function (path) {
      if (path !== OVRSave.SAVE_FILE || OVRSave.stale) return;
      if (OVRSave.storedGeneration() > OVRSave.generation) return OVRSave.lose();
      var bytes;
      try {
        bytes = FS.readFile(OVRSave.SAVE_FILE);
      } catch (e) {
        return;
      }
      OVRSave.generation += 1;
      try {
        FS.writeFile(OVRSave.GENERATION_FILE, String(OVRSave.generation));
      } catch (e) {}
      OVRSave.writeCopy(OVRSave.bytesToText(bytes));
    },

    // IndexedDB's generation of the save, 0 when it has none.
    remoteGeneration: function (done) {
      IDBFS.getDB(OVRSave.FOLDER, function (err, db) {
        if (err) return done(0);
        try {
          var get = db.transaction([IDBFS.DB_STORE_NAME], 'readonly').objectStore(IDBFS.DB_STORE_NAME)
              .get(OVRSave.GENERATION_FILE);
          get.onsuccess = function () {
            var entry = get.result;
            done(entry && entry.contents ? OVRSave.readGeneration(OVRSave.bytesToText(entry.contents)) : 0);
          };
          get.onerror = function () { done(0); };
        } catch (e) {
          done(0);
        }
      });
    },
    // Copies the documents folder to IndexedDB; one copy at a time, the last change always last.
    sync: function () {
      if (OVRSave.stale || !OVRSave.ready) return OVRSave.settle();
      if (OVRSave.syncing) {
        OVRSave.again = true;
        return;
      }
      OVRSave.syncing = true;
      OVRSave.remoteGeneration(function (remote) {
        if (OVRSave.stale || remote > OVRSave.generation) {
          OVRSave.syncing = false;
          return OVRSave.lose();
        }
        FS.syncfs(false, function (err) {
          OVRSave.syncing = false;
          if (err) {
            if (!OVRSave.failed) {
              OVRSave.log("Couldn't keep the save in the browser's storage: " + (err.message || err));
              OVRNotice.strip("This browser refuses to keep Ovrelund's save (its storage is full or blocked). " +
                              'Free some space, or play on knowing the latest progress may be lost.');
            }
            OVRSave.failed = true;
          } else {
            OVRSave.failed = false;
          }
          if (OVRSave.again) {
            OVRSave.again = false;
            OVRSave.sync();
          } else {
            OVRSave.settle();
          }
        });
      });
    },
    settle: function () {
      if (OVRSave.syncing) return;
      var waiting = OVRSave.waiting;
      OVRSave.waiting = [];
      var kept = !OVRSave.stale && !OVRSave.failed;
      waiting.forEach(function (done) { done(kept); });
    },
    // `done(kept)` once everything written so far has reached IndexedDB (or could not).
    afterSync: function (done) {
      OVRSave.waiting.push(done);
      OVRSave.sync();
    },

    // After IndexedDB has been read in: the newer of the two copies becomes the save the game
    // reads. Answers the lines for the game's log.
    takeNewerCopy: function () {
      var lines = [];
      var onDisk = OVRSave.fileGeneration();
      OVRSave.generation = onDisk;
      var copy = null;
      try {
        copy = OVRSave.decodeCopy(OVRSave.copies().getItem(OVRSave.COPY_KEY));
      } catch (e) {
        lines.push("The browser's local storage cannot be read (the save is kept in IndexedDB alone): " +
                   (e.message || e));
        OVRSave.copyFailed = true;
      }
      if (copy && copy.error) {
        lines.push("Ignored the copy of the save in the browser's local storage: " + copy.error);
      } else if (copy) {
        OVRSave.generation = Math.max(onDisk, copy.generation);
        if (copy.generation > onDisk) {
          try {
            FS.writeFile(OVRSave.SAVE_FILE, OVRSave.textToBytes(copy.text));
            FS.writeFile(OVRSave.GENERATION_FILE, String(copy.generation));
            lines.push("The save was taken from the browser's local storage, newer than IndexedDB's");
          } catch (e) {
            lines.push("Couldn't take the save from the browser's local storage: " + (e.message || e));
          }
        }
      }
      return lines;
    },
    // The tab that now plays takes the next generation at once: a tab that played before and
    // still runs somewhere (asleep, or in a browser without locks) finds itself behind.
    claim: function () {
      OVRSave.generation += 1;
      try {
        FS.writeFile(OVRSave.GENERATION_FILE, String(OVRSave.generation));
        OVRSave.writeCopy(OVRSave.bytesToText(FS.readFile(OVRSave.SAVE_FILE)));
      } catch (e) {}  // no save yet: its first one carries the generation
    },
    // Reads the documents folder out of IndexedDB (once this tab may play: tabs.js). Settles
    // with the lines for the game's log.
    open: function () {
      return new Promise(function (resolve) {
        var lines = [];
        var done = function () {
          lines = lines.concat(OVRSave.takeNewerCopy());
          OVRSave.opened = true;
          OVRSave.claim();
          OVRSave.sync();  // IndexedDB catches up with a copy taken from localStorage
          resolve(lines);
        };
        try {
          FS.mkdir(OVRSave.FOLDER);
          FS.mount(IDBFS, {}, OVRSave.FOLDER);
        } catch (e) {
          lines.push("Couldn't open the browser's storage: " + e);
          return done();
        }
        FS.syncfs(true, function (err) {
          OVRSave.ready = !err;
          if (err) lines.push("Couldn't read the save from the browser's storage: " + (err.message || err));
          done();
        });
      });
    },

    // The game starts again on what it has saved (an imported studio): once that is in
    // IndexedDB, the page loads afresh. Where the browser refuses to keep it, localStorage's copy
    // is taken back too, so the studio of before is what the next start finds, and the player
    // is told.
    restart: function () {
      Module['ovr'].stopped = true;
      OVRSave.afterSync(function (kept) {
        if (kept) return location.reload();
        try {
          if (OVRSave.previous === null) OVRSave.copies().removeItem(OVRSave.COPY_KEY);
          else OVRSave.copies().setItem(OVRSave.COPY_KEY, OVRSave.previous);
        } catch (e) {}
        OVRSave.stale = true;
        OVRNotice.show('closed', "Ovrelund couldn't keep the imported studio: this browser's storage is full or " +
                       'refused it. Your studio is as it was.', 'Play again', function () { location.reload(); });
      });
    },

    // The player has a studio worth keeping: the browser is asked, once and after a touch of
    // the player's (some browsers ask the player), to keep the site's storage for good.
    wanted: false,
    asked: false,
    keepForGood: function () {
      OVRSave.wanted = true;
      var active = navigator.userActivation ? navigator.userActivation.isActive : false;
      if (active) OVRSave.askPersistence();
      if (OVRSave.listening || OVRSave.asked) return;
      OVRSave.listening = true;
      ['pointerup', 'keydown'].forEach(function (kind) {
        window.addEventListener(kind, function () { OVRSave.askPersistence(); }, true);
      });
    },
    askPersistence: function () {
      if (!OVRSave.wanted || OVRSave.asked || !navigator.storage || !navigator.storage.persist) return;
      OVRSave.asked = true;
      navigator.storage.persist().then(function (granted) {
        OVRSave.log(granted ? 'The browser keeps the save for good'
                            : 'The browser keeps the save only as long as it has room');
      }, function () {});
    },
  },

  ovr_storage_sync__deps: ['$OVRSave'],
  ovr_storage_sync: function () {
    OVRSave.sync();
  },
  ovr_storage_keep__deps: ['$OVRSave'],
  ovr_storage_keep: function (path) {
    OVRSave.keep(UTF8ToString(path));
  },
  ovr_storage_keep_for_good__deps: ['$OVRSave'],
  ovr_storage_keep_for_good: function () {
    OVRSave.keepForGood();
  },
  ovr_page_restart__deps: ['$OVRSave'],
  ovr_page_restart: function () {
    OVRSave.restart();
  },
});
