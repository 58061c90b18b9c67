// A phone turned sideways: the game is drawn for an upright screen, and letterboxed into a
// sideways one its words and buttons come out a few pixels tall. So on a phone-sized screen
// (its short side under 500 CSS px) turned sideways, the game pauses under a notice until the
// phone is upright again; a game not started yet waits to start. Larger screens (tablets,
// desktops) keep the letterbox.
mergeInto(LibraryManager.library, {
  $OVRSideways__deps: ['$OVRNotice'],
  $OVRSideways__postset: 'OVRSideways.watch();',
  $OVRSideways: {
    PHONE_SIDE: 500,
    sideways: false,
    waiting: [],

    // The device's screen, not the window, says whether this is a phone: a desktop's narrow
    // window is no phone. Some browsers keep the upright sizes in `screen` when turned.
    phoneSized: function () {
      var side = Math.min(screen.width || 0, screen.height || 0);
      if (!side) side = Math.min(window.innerWidth, window.innerHeight);
      return side > 0 && side < OVRSideways.PHONE_SIDE;
    },
    check: function () {
      var now = window.innerWidth > window.innerHeight && OVRSideways.phoneSized();
      if (now === OVRSideways.sideways) return;
      OVRSideways.sideways = now;
      if (now) {
        OVRNotice.show('sideways', 'Turn your phone upright to play.');
      } else {
        OVRNotice.hide('sideways');
      }
      if (Module['_ovr_page_sideways']) Module['_ovr_page_sideways'](now ? 1 : 0);
      if (!now) {
        var waiting = OVRSideways.waiting;
        OVRSideways.waiting = [];
        waiting.forEach(function (go) { go(); });
      }
    },
    watch: function () {
      var check = function () { OVRSideways.check(); };
      window.addEventListener('resize', check);
      window.addEventListener('orientationchange', check);
      if (screen.orientation && screen.orientation.addEventListener) {
        screen.orientation.addEventListener('change', check);
      }
    },
    // Settles once the phone is upright (at once when it is).
    upright: function () {
      OVRSideways.check();
      if (!OVRSideways.sideways) return Promise.resolve();
      return new Promise(function (go) { OVRSideways.waiting.push(go); });
    },
  },
});
