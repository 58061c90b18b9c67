// The page around the canvas: the frame loop, the clock, the <input> under a text field, the
// device's vibration, web addresses and alerts. Events the page sends the game are wired in
// boot.js; this file holds what the game calls.
mergeInto(LibraryManager.library, {
  // The frame loop: each turn (ovr_frame) runs a frame if one is due and answers how long the game
  // can wait. While something moves (a frame a little over 30 ms away) the turn waits on a timer
  // until shortly before then and takes the display frame that follows, so the pictures keep the
  // display's pace; a longer wait (the next timer, a sprite's next picture) is one timer and the
  // turn runs in it. Nothing at all is asked of the browser while nothing is due: the loop sleeps
  // until an input, a page event or an answer wakes it (ovr_wake).
  ovr_start_loop__deps: ['ovr_audio_unlock'],
  ovr_start_loop: function () {
    var ovr = Module['ovr'];
    ovr.unlockAudio = function () { _ovr_audio_unlock(); };
    var frameAsked = 0, timer = 0;
    var displayFrame = 12;  // within this many ms of its moment, the next display frame takes it
    var moving = 40;        // a wait this short is the next frame of something moving
    var ask = function () {
      if (!frameAsked) frameAsked = requestAnimationFrame(turn);
    };
    var later = function (ms, then) {
      clearTimeout(timer);
      timer = setTimeout(function () {
        timer = 0;
        then();
      }, ms);
    };
    var turn = function () {
      frameAsked = 0;
      if (ovr.stopped) return;
      var wait = _ovr_frame();
      if (wait < 0) return;
      if (wait <= displayFrame) ask();
      else if (wait <= moving) later(wait - displayFrame, ask);
      else later(wait, turn);
    };
    ovr.wake = function () {
      if (timer) {
        clearTimeout(timer);
        timer = 0;
      }
      if (!ovr.stopped) ask();
    };
    ask();
  },

  // Every picture the page shows is counted (Module.ovr.pictures), for whoever measures its pace.
  ovr_picture_shown: function () {
    var ovr = Module['ovr'];
    ovr.pictures = (ovr.pictures || 0) + 1;
  },

  ovr_wake: function () {
    var ovr = Module['ovr'];
    if (ovr.wake) ovr.wake();
  },

  ovr_local_seconds: function () {
    var now = Date.now();
    return now / 1000 - new Date(now).getTimezoneOffset() * 60;
  },

  ovr_millis: function () {
    return performance.now();
  },

  ovr_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },

  // The focused field's place in canvas pixels: the <input> lies there, transparent, so a tap
  // on the field opens the phone's keyboard and the canvas shows what is typed.
  ovr_text_input: function (shown, x, y, w, h, text, email) {
    var ovr = Module['ovr'], el = ovr.input;
    if (!el) return;
    if (!shown) {
      if (ovr.inputShown) {
        ovr.inputShown = false;
        el.style.display = 'none';
        el.blur();
      }
      return;
    }
    var k = 1 / (ovr.dpr || 1);
    el.style.left = (ovr.canvas.offsetLeft + x * k) + 'px';
    el.style.top = (ovr.canvas.offsetTop + y * k) + 'px';
    el.style.width = Math.max(1, w * k) + 'px';
    el.style.height = Math.max(1, h * k) + 'px';
    // The keyboard of an e-mail field without its checks: inputmode on a plain text input.
    var mode = email ? 'email' : 'text';
    if (el.inputMode !== mode) el.inputMode = mode;
    var value = UTF8ToString(text);
    if (el.value !== value) el.value = value;
    ovr.inputValue = value;
    if (!ovr.inputShown) {
      ovr.inputShown = true;
      el.style.display = 'block';
    }
    if (document.activeElement !== el) el.focus({preventScroll: true});
  },

  ovr_vibrate: function (ms) {
    if (navigator.vibrate) {
      try { navigator.vibrate(ms); } catch (e) {}
    }
  },

  ovr_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  // A native alert, after the frame that asked for it (it would otherwise hold the frame).
  ovr_alert: function (title, message) {
    var text = UTF8ToString(title) + '\n\n' + UTF8ToString(message);
    setTimeout(function () { window.alert(text); }, 0);
  },

  // Browsers show a site's notifications only once the player has allowed them, and only while
  // the page (or its worker) runs: the game never asks, it uses what was granted.
  $OVRNotify: {timers: {}},
  ovr_notify_schedule__deps: ['$OVRNotify'],
  ovr_notify_schedule: function (id, seconds, text) {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
    var body = UTF8ToString(text);
    var show = function () {
      delete OVRNotify.timers[id];
      var options = {body: body, icon: 'icons/icon-192.png', tag: 'ovrelund-reminder'};
      if (navigator.serviceWorker && navigator.serviceWorker.controller) {
        navigator.serviceWorker.ready.then(function (r) { r.showNotification('Ovrelund', options); });
      } else {
        try { new Notification('Ovrelund', options); } catch (e) {}
      }
    };
    OVRNotify.timers[id] = setTimeout(show, Math.min(Math.max(0, seconds * 1000), 2147483647));
  },
  ovr_notify_cancel_all__deps: ['$OVRNotify'],
  ovr_notify_cancel_all: function () {
    for (var id in OVRNotify.timers) clearTimeout(OVRNotify.timers[id]);
    OVRNotify.timers = {};
  },

  ovr_file_data_url: function (path, type) {
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
      return 0;
    }
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    var url = 'data:' + UTF8ToString(type) + ';base64,' + btoa(text);
    var n = lengthBytesUTF8(url) + 1, out = _malloc(n);
    stringToUTF8(url, out, n);
    return out;
  },
});
