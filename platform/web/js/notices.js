// What the page says over the game when the game cannot be played here: it is open in another
// tab, it has closed, the phone is turned sideways. One full-page notice, of the weightiest
// reason that holds, with at most one button; the game's picture is hidden under it, so nothing
// frozen shows through. And a strip along the top for a trouble the player should know of while
// playing on (the browser refusing to keep the save).
mergeInto(LibraryManager.library, {
  $OVRNotice: {
    // Weightiest first.
    ORDER: ['closed', 'tab', 'sideways'],
    shown: {},
    page: null,
    text: null,
    button: null,
    action: null,

    show: function (reason, text, button, action) {
      OVRNotice.shown[reason] = {text: text, button: button || '', action: action || null};
      OVRNotice.draw();
    },
    hide: function (reason) {
      delete OVRNotice.shown[reason];
      OVRNotice.draw();
    },
    showing: function () {
      for (var i = 0; i < OVRNotice.ORDER.length; ++i) {
        if (OVRNotice.shown[OVRNotice.ORDER[i]]) return OVRNotice.ORDER[i];
      }
      return '';
    },

    build: function () {
      var page = OVRNotice.page = document.createElement('div');
      page.id = 'page-notice';
      page.setAttribute('role', 'alertdialog');
      page.style.cssText = 'position:fixed;inset:0;z-index:5;display:none;flex-direction:column;' +
          'align-items:center;justify-content:center;gap:28px;padding:2em;box-sizing:border-box;' +
          'background:#000;color:#eee;font:20px/1.4 sans-serif;text-align:center;' +
          '-webkit-user-select:none;user-select:none';
      var text = OVRNotice.text = document.createElement('p');
      text.id = 'page-notice-text';
      text.style.margin = '0';
      var button = OVRNotice.button = document.createElement('button');
      button.id = 'page-notice-button';
      button.type = 'button';
      // A finger's size at the least, whatever the phone.
      button.style.cssText = 'min-width:176px;min-height:52px;padding:0 28px;border:0;border-radius:26px;' +
          'background:#2e7d32;color:#fff;font:bold 20px sans-serif;cursor:pointer';
      button.addEventListener('click', function () {
        if (OVRNotice.action) OVRNotice.action();
      });
      page.appendChild(text);
      page.appendChild(button);
      document.body.appendChild(page);
    },

    draw: function () {
      if (!OVRNotice.page) OVRNotice.build();
      var reason = OVRNotice.showing(), stage = document.getElementById('stage');
      var ovr = Module['ovr'];
      if (!reason) {
        OVRNotice.page.style.display = 'none';
        if (stage) stage.style.visibility = '';
        if (ovr && ovr.redraw) ovr.redraw();
        return;
      }
      var n = OVRNotice.shown[reason];
      OVRNotice.text.textContent = n.text;
      OVRNotice.button.textContent = n.button;
      OVRNotice.button.style.display = n.button ? '' : 'none';
      OVRNotice.action = n.action;
      OVRNotice.page.setAttribute('data-reason', reason);
      OVRNotice.page.style.display = 'flex';
      if (stage) stage.style.visibility = 'hidden';
      if (ovr && ovr.input) ovr.input.blur();
    },

    // A strip along the top that a touch (or a few seconds) takes away; the game plays on.
    strip: function (text) {
      var el = document.getElementById('page-strip');
      if (!el) {
        el = document.createElement('div');
        el.id = 'page-strip';
        el.setAttribute('role', 'status');
        el.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:4;padding:12px 16px;' +
            'padding-top:max(12px, env(safe-area-inset-top));background:#b71c1c;color:#fff;' +
            'font:16px/1.35 sans-serif;text-align:center';
        el.addEventListener('click', function () { el.style.display = 'none'; });
        document.body.appendChild(el);
      }
      el.textContent = text;
      el.style.display = 'block';
      clearTimeout(OVRNotice.stripTimer);
      OVRNotice.stripTimer = setTimeout(function () { el.style.display = 'none'; }, 10000);
    },
  },
});
