// The site's files as the program sees them while most of them are still on their way (the
// page's loader, site/loader.js): which exist, a picture's size before it arrives, whether a
// picture can be drawn yet, and the spinner over a screen that waits for its pictures.
mergeInto(LibraryManager.library, {
  // 2: here, 1: on its way, 0: not one of the site's files.
  ovr_site_file: function (path, size) {
    var loader = Module['ovr'].loader;
    var f = loader && loader.entry(UTF8ToString(path));
    if (!f) return 0;
    if (size && f.w) {
      HEAP32[size >> 2] = f.w;
      HEAP32[(size >> 2) + 1] = f.h;
    }
    return f.state === 'arrived' ? 2 : 1;
  },

  // Whether the picture can be drawn now (decoded, or known to be unreadable); starts fetching
  // and decoding it otherwise, and the program hears (ovr_pictures_settled) when that is done.
  ovr_picture_ready__deps: ['$OVRPictures'],
  ovr_picture_ready: function (path) {
    var p = UTF8ToString(path);
    var loader = Module['ovr'].loader;
    if (loader && loader.state(p) === 'coming') loader.want([p]);
    return OVRPictures.base(p) !== null ? 1 : 0;
  },

  ovr_waiting: function (on) {
    var el = document.getElementById('waiting');
    if (!el) return;
    var slow = function () {
      var loader = Module['ovr'].loader;
      el.classList.toggle('slow', el.classList.contains('on') && !!loader && loader.failing > 0);
    };
    el.classList.toggle('on', !!on);
    slow();
    // A fetch that failed is tried again: say so under the spinner while it is.
    if (on && !el.slowWatch) el.slowWatch = setInterval(slow, 500);
    if (!on && el.slowWatch) {
      clearInterval(el.slowWatch);
      el.slowWatch = 0;
    }
  },
});
