// One tab holds the game. Phones keep old tabs for weeks, and two tabs playing one studio would
// undo each other's saves; so the tab that plays holds a Web Lock, and a later tab shows
// "Ovrelund is open in another tab." with a "Play here" button instead of starting. Pressing it
// asks the holding tab, over a BroadcastChannel, to save and let go; the holding tab does, shows
// the same notice and never writes again, and this tab reads the save and plays. A holding tab
// that does not answer (asleep, hung) has the lock taken from it. Without Web Locks the tabs ask
// each other over the channel; without either, the later tab plays. Whatever the locks say, a tab
// never writes over a newer save (storage.js), so a tab that lost the game is harmless.
//
// boot.js awaits Module['ovrGate']() before the program reads the save: it settles, with the lines
// for the game's log, once the phone is upright (sideways.js), this tab holds the game and the save
// has been read (storage.js).
mergeInto(LibraryManager.library, {
  $OVRTabs__deps: ['$OVRSave', '$OVRNotice', '$OVRSideways'],
  $OVRTabs__postset: "Module['ovrGate'] = function () { return OVRTabs.gate(); };",
  $OVRTabs: {
    LOCK: 'ovrelund-game',
    CHANNEL: 'ovrelund-tabs',
    // Set across the reload of a tab that has let the game go and is asked to play again.
    MOVING_KEY: 'ovrelund:play-here',
    // The lock of a page being reloaded takes a moment to be let go.
    PATIENCE_MS: 1000,
    // A tab that holds the game answers a request for it at once, and lets go once its save is
    // in IndexedDB, a moment later.
    ANSWER_MS: 2000,
    LET_GO_MS: 4000,
    id: '',  // this tab's, made when the page opens (a library's values are fixed at build time)
    state: 'waiting',  // 'holding' while this tab plays, 'released' once it has let the game go
    channel: null,
    letGoOfLock: null,
    start: null,   // settles the gate
    moving: null,  // while this tab asks for the game: {answered, controller, timer}
    asking: null,

    post: function (message) {
      if (!OVRTabs.channel) return;
      message.from = OVRTabs.id;
      try {
        OVRTabs.channel.postMessage(message);
      } catch (e) {}
    },
    listen: function () {
      if (typeof BroadcastChannel !== 'function' || OVRTabs.channel) return;
      OVRTabs.channel = new BroadcastChannel(OVRTabs.CHANNEL);
      OVRTabs.channel.onmessage = function (e) { OVRTabs.heard(e.data || {}); };
    },
    heard: function (m) {
      var T = OVRTabs;
      if (m.type === 'who' && T.state === 'holding') {
        T.post({type: 'here'});
      } else if (m.type === 'here' && T.asking) {
        T.asking();
      } else if (m.type === 'take' && T.state === 'holding') {
        T.letGo(m.from);
      } else if (m.type === 'releasing' && T.moving) {
        if (m.to === T.id) T.moving.answered = true;
        else T.stopMoving(false);  // another tab asked as well, and gets the game
      } else if (m.type === 'released' && m.to === T.id && T.moving && !navigator.locks) {
        T.holding();
      }
    },

    gate: function () {
      OVRTabs.id = Math.random().toString(36).slice(2) + Date.now().toString(36);
      OVRSave.onLost = function () { OVRTabs.lost(); };
      OVRTabs.listen();
      return OVRSideways.upright().then(function () {
        return new Promise(function (resolve) {
          OVRTabs.start = resolve;
          OVRTabs.ask();
        });
      }).then(function () { return OVRSave.open(); });
    },
    ask: function () {
      var moving = false;
      try {
        moving = sessionStorage.getItem(OVRTabs.MOVING_KEY) === '1';
        sessionStorage.removeItem(OVRTabs.MOVING_KEY);
      } catch (e) {}
      if (moving) return OVRTabs.takeOver();
      if (navigator.locks) return OVRTabs.request({}, OVRTabs.PATIENCE_MS, OVRTabs.showNotice);
      if (!OVRTabs.channel) return OVRTabs.holding();
      // No locks: a tab that plays says so.
      var timer = setTimeout(function () {
        OVRTabs.asking = null;
        OVRTabs.holding();
      }, 300);
      OVRTabs.asking = function () {
        clearTimeout(timer);
        OVRTabs.asking = null;
        OVRTabs.showNotice();
      };
      OVRTabs.post({type: 'who'});
    },
    // Asks for the lock; after `patience` ms (0: none) without it, gives up and calls `gaveUp`.
    // Answers the request's AbortController, to give up on it sooner (none for a steal, which
    // takes no signal).
    request: function (options, patience, gaveUp) {
      var abortable = !options.steal && typeof AbortController === 'function';
      var controller = abortable ? new AbortController() : null;
      if (controller) options.signal = controller.signal;
      var timer = patience && controller ? setTimeout(function () { controller.abort(); }, patience) : null;
      var granted = false;
      navigator.locks.request(OVRTabs.LOCK, options, function () {
        granted = true;
        clearTimeout(timer);
        OVRTabs.holding();
        return new Promise(function (letGo) { OVRTabs.letGoOfLock = letGo; });
      }).catch(function () {
        clearTimeout(timer);
        if (granted) {
          if (OVRTabs.state === 'holding') OVRTabs.lost();  // taken from this tab
        } else if (gaveUp) {
          gaveUp();
        }
      });
      return controller;
    },
    holding: function () {
      var T = OVRTabs;
      T.stopMoving(true);
      T.state = 'holding';
      OVRNotice.hide('tab');
      if (T.start) {
        var go = T.start;
        T.start = null;
        go();
      }
    },
    showNotice: function () {
      OVRNotice.show('tab', 'Ovrelund is open in another tab.', 'Play here', OVRTabs.playHere);
    },
    playHere: function () {
      // This tab's game has ended: the page starts afresh, then asks for the game at once.
      if (OVRTabs.state === 'released') {
        try {
          sessionStorage.setItem(OVRTabs.MOVING_KEY, '1');
        } catch (e) {}
        return location.reload();
      }
      OVRTabs.takeOver();
    },
    takeOver: function () {
      var T = OVRTabs;
      OVRNotice.show('tab', 'Ovrelund is open in another tab.');  // no button while the game moves
      var moving = T.moving = {answered: false, controller: null, timer: null};
      T.post({type: 'take'});
      if (!T.channel && !navigator.locks) return T.holding();
      if (navigator.locks) moving.controller = T.request({}, 0, null);
      // A holding tab that does not answer, or answers and never lets go, is asleep or hung: the
      // lock is taken from it (without locks, this tab plays). Should it wake, it can no longer
      // write (storage.js).
      var wait = function (ms) {
        moving.timer = setTimeout(function () {
          if (T.moving !== moving) return;
          if (moving.answered && ms === T.ANSWER_MS) return wait(T.LET_GO_MS);
          if (!navigator.locks) return T.holding();
          if (moving.controller) moving.controller.abort();
          moving.controller = T.request({steal: true}, 0, null);
        }, ms);
      };
      wait(T.ANSWER_MS);
    },
    // The game came here (`granted`), or went to another tab that asked as well.
    stopMoving: function (granted) {
      var moving = OVRTabs.moving;
      if (!moving) return;
      OVRTabs.moving = null;
      clearTimeout(moving.timer);
      if (!granted) {
        if (moving.controller) moving.controller.abort();
        OVRTabs.showNotice();
      }
    },
    releaseLock: function () {
      if (OVRTabs.letGoOfLock) OVRTabs.letGoOfLock();
      OVRTabs.letGoOfLock = null;
    },

    // Another tab asked for the game: this one saves, and lets go once the save is in IndexedDB.
    letGo: function (to) {
      var T = OVRTabs;
      T.state = 'released';
      T.post({type: 'releasing', to: to});
      if (Module['_ovr_page_let_go']) Module['_ovr_page_let_go'](1);
      OVRSave.afterSync(function () {
        OVRSave.stale = true;
        T.post({type: 'released', to: to});
        T.releaseLock();
        T.showNotice();
      });
    },
    // The game was taken from this tab (its lock, or a newer save): it stops and writes nothing.
    lost: function () {
      var T = OVRTabs;
      if (T.state === 'released') return;
      T.state = 'released';
      OVRSave.stale = true;
      T.releaseLock();
      setTimeout(function () {
        if (Module['_ovr_page_let_go']) Module['_ovr_page_let_go'](0);
      }, 0);
      T.showNotice();
    },
    // The player quit: the game has saved; the page lets go and says so, with a way back in.
    closed: function () {
      var T = OVRTabs, ovr = Module['ovr'];
      ovr.stopped = true;
      T.state = 'released';
      OVRSave.afterSync(function () {
        OVRSave.stale = true;
        T.releaseLock();
      });
      try {
        window.close();  // an installed app's window may close
      } catch (e) {}
      OVRNotice.show('closed', 'Ovrelund is closed.', 'Play again', function () { location.reload(); });
    },
  },

  ovr_page_closed__deps: ['$OVRTabs'],
  ovr_page_closed: function () {
    OVRTabs.closed();
  },
});
