// Sound through Web Audio: one source per engine channel, decoded from the files in the page's
// file system. Browsers let sound start only after a touch: the context is made by the first
// one; until then the looping music waits to start with it and short effects are dropped. A
// running context keeps the device's sound (and a processor) busy even in silence, so it rests a
// second after the last sound has ended and wakes with the next.
mergeInto(LibraryManager.library, {
  $OVRAudio: {
    context: null,
    buffers: {},   // path -> AudioBuffer | null (decoding) | false
    channels: {},  // channel -> {path, loops, source, paused, ended, offset, started}
    suspended: false,  // the page is hidden
    unlocked: false,
    restTimer: 0,
    ctx: function () {
      if (!OVRAudio.unlocked) return null;
      if (!OVRAudio.context) {
        var C = window.AudioContext || window.webkitAudioContext;
        if (!C) return null;
        OVRAudio.context = new C();
      }
      return OVRAudio.context;
    },
    unlock: function () {
      var first = !OVRAudio.unlocked;
      OVRAudio.unlocked = true;
      var ctx = OVRAudio.ctx();
      if (!ctx) return;
      if (ctx.state === 'suspended' && !OVRAudio.suspended) ctx.resume();
      if (first) {
        for (var c in OVRAudio.channels) OVRAudio.start(c);
      }
      OVRAudio.restSoon();
    },
    sounding: function () {
      for (var c in OVRAudio.channels) {
        var ch = OVRAudio.channels[c];
        if (ch.source || (!ch.ended && !ch.paused)) return true;
      }
      return false;
    },
    restSoon: function () {
      clearTimeout(OVRAudio.restTimer);
      OVRAudio.restTimer = setTimeout(function () {
        var ctx = OVRAudio.context;
        if (ctx && ctx.state === 'running' && !OVRAudio.sounding()) ctx.suspend();
      }, 1000);
    },
    wake: function (ctx) {
      clearTimeout(OVRAudio.restTimer);
      if (ctx.state === 'suspended' && !OVRAudio.suspended) ctx.resume();
    },
    load: function (path, then) {
      var b = OVRAudio.buffers[path];
      if (b) return then(b);
      if (b === false) return;
      var waiting = OVRAudio.buffers['~' + path];
      if (waiting) return waiting.push(then);
      OVRAudio.buffers['~' + path] = [then];
      var ctx = OVRAudio.ctx();
      var loader = Module['ovr'].loader;
      if (loader && loader.state(path) === 'coming') {
        // Still on its way from the site: played once it is here, if it is still wanted then.
        delete OVRAudio.buffers['~' + path];
        loader.whenArrived(path, function () { OVRAudio.load(path, then); });
        return;
      }
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { OVRAudio.buffers[path] = false; return; }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var finish = function (buffer) {
        OVRAudio.buffers[path] = buffer || false;
        var list = OVRAudio.buffers['~' + path];
        delete OVRAudio.buffers['~' + path];
        if (buffer) list.forEach(function (f) { f(buffer); });
      };
      var p = ctx.decodeAudioData(copy, finish, function () { finish(null); });
      if (p && p.catch) p.catch(function () { finish(null); });
    },
    start: function (channel) {
      var ch = OVRAudio.channels[channel];
      var ctx = OVRAudio.ctx();
      if (!ch || ch.paused || ch.ended || ch.source) return;
      if (!ctx) {
        if (ch.loops >= 0) ch.ended = true;  // an effect before the first touch: gone, as if played
        return;
      }
      OVRAudio.load(ch.path, function (buffer) {
        if (OVRAudio.channels[channel] !== ch || ch.paused || ch.ended || ch.source) return;
        var src = ctx.createBufferSource();
        src.buffer = buffer;
        src.loop = ch.loops < 0;
        src.connect(ctx.destination);
        src.onended = function () {
          if (ch.source !== src) return;
          ch.source = null;
          if (ch.loops > 0) {
            ch.loops -= 1;
            ch.offset = 0;
            OVRAudio.start(channel);
          } else if (!ch.paused) {
            ch.ended = true;
            OVRAudio.restSoon();
          }
        };
        OVRAudio.wake(ctx);
        ch.source = src;
        ch.started = ctx.currentTime - (ch.offset || 0);
        src.start(0, (ch.offset || 0) % buffer.duration);
      });
    },
    halt: function (ch) {
      if (!ch || !ch.source) return;
      var src = ch.source;
      ch.source = null;
      try { src.stop(); } catch (e) {}
    },
  },

  ovr_audio_play__deps: ['$OVRAudio'],
  ovr_audio_play: function (path, channel, loops) {
    OVRAudio.halt(OVRAudio.channels[channel]);
    OVRAudio.channels[channel] = {path: UTF8ToString(path), loops: loops, source: null, paused: false,
                                  ended: false, offset: 0};
    OVRAudio.start(channel);
  },

  ovr_audio_stop__deps: ['$OVRAudio'],
  ovr_audio_stop: function (channel) {
    OVRAudio.halt(OVRAudio.channels[channel]);
    delete OVRAudio.channels[channel];
    OVRAudio.restSoon();
  },

  ovr_audio_pause__deps: ['$OVRAudio'],
  ovr_audio_pause: function (channel) {
    var ch = OVRAudio.channels[channel];
    if (!ch || ch.paused) return;
    ch.paused = true;
    if (ch.source && OVRAudio.context) ch.offset = OVRAudio.context.currentTime - ch.started;
    OVRAudio.halt(ch);
    OVRAudio.restSoon();
  },

  ovr_audio_resume__deps: ['$OVRAudio'],
  ovr_audio_resume: function (channel) {
    var ch = OVRAudio.channels[channel];
    if (!ch || !ch.paused) return;
    ch.paused = false;
    OVRAudio.start(channel);
  },

  ovr_audio_busy__deps: ['$OVRAudio'],
  ovr_audio_busy: function (channel) {
    var ch = OVRAudio.channels[channel];
    return ch && !ch.ended ? 1 : 0;
  },

  ovr_audio_suspend_all__deps: ['$OVRAudio'],
  ovr_audio_suspend_all: function (suspended) {
    OVRAudio.suspended = !!suspended;
    var ctx = OVRAudio.context;
    if (!ctx) return;
    if (suspended) {
      ctx.suspend();
    } else {
      ctx.resume();
      OVRAudio.restSoon();
    }
  },

  // The first touch or key of the page lets sound start; the music that waited starts with it.
  ovr_audio_unlock__deps: ['$OVRAudio'],
  ovr_audio_unlock: function () {
    OVRAudio.unlock();
  },
});
