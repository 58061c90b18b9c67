// The page's events, turned into the game's: the finger (pointer events), the keyboard of the
// <input> under a text field, the back key (Escape, the Android back gesture without leaving the
// page) and the page's life (hidden, shown again, closed). boot.js has made the page ready.
(function () {
  'use strict';
  var Module = window.Module;
  var ovr = Module['ovr'];
  var canvas = ovr.canvas;
  var input = ovr.input;

  // ---- the finger ----
  var fingers = new Map();
  function fingerOf(e) {
    if (fingers.has(e.pointerId)) return fingers.get(e.pointerId);
    var used = new Set(fingers.values()), id = 0;
    while (used.has(id)) ++id;
    fingers.set(e.pointerId, id);
    return id;
  }
  function at(e) {
    var r = canvas.getBoundingClientRect();
    return {x: (e.clientX - r.left) * (canvas.width / Math.max(1, r.width)),
            y: (e.clientY - r.top) * (canvas.height / Math.max(1, r.height))};
  }
  function pointer(phase) {
    return function (e) {
      if (!ovr.started) return;
      if (phase === 0) {
        if (ovr.unlockAudio) ovr.unlockAudio();
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
      } else if (!fingers.has(e.pointerId)) {
        return;  // a mouse moving with no button down
      }
      e.preventDefault();
      var p = at(e), id = fingerOf(e);
      if (phase >= 2) fingers.delete(e.pointerId);
      Module['_ovr_pointer'](phase, id, p.x, p.y);
    };
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(2));
  canvas.addEventListener('pointercancel', pointer(3));
  // Some phones open the keyboard only for a focus given while a touch ends.
  canvas.addEventListener('touchend', function () {
    if (ovr.inputShown && document.activeElement !== input) input.focus({preventScroll: true});
  });
  // A touch on the canvas must not take the focus from the field being typed in.
  canvas.addEventListener('mousedown', function (e) { e.preventDefault(); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // ---- typing ----
  function chars(s) { return Array.from(s); }
  input.addEventListener('input', function () {
    if (!ovr.started) return;
    var before = chars(ovr.inputValue), after = chars(input.value);
    var same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) ++same;
    var erase = before.length - same, typed = after.slice(same).join('');
    ovr.inputValue = input.value;
    if (erase > 0) Module['_ovr_text_erase'](erase);
    if (typed) Module['ccall']('ovr_text_typed', null, ['string'], [typed]);
  });
  input.addEventListener('keydown', function (e) {
    if (e.key === 'Enter') {
      e.preventDefault();
      if (ovr.started) Module['_ovr_text_enter']();
    }
  });

  // ---- the back key: Escape, and the Android back gesture without leaving the page ----
  window.addEventListener('keydown', function (e) {
    if (ovr.unlockAudio) ovr.unlockAudio();
    if (e.key === 'Escape' && ovr.started) {
      e.preventDefault();
      Module['_ovr_key_back']();
    }
  });
  history.replaceState({ovrelund: 'below'}, '');
  history.pushState({ovrelund: 'game'}, '');
  window.addEventListener('popstate', function () {
    history.pushState({ovrelund: 'game'}, '');
    if (ovr.started) Module['_ovr_key_back']();
  });

  // ---- the page's life ----
  document.addEventListener('visibilitychange', function () {
    if (!ovr.started) return;
    if (document.hidden) Module['_ovr_page_hidden']();
    else Module['_ovr_page_visible']();
  });
  // Kept for the back-forward cache, the page is only away; otherwise it is closing.
  window.addEventListener('pagehide', function (e) {
    if (!ovr.started) return;
    if (e.persisted) Module['_ovr_page_hidden']();
    else Module['_ovr_page_exit']();
  });
  window.addEventListener('pageshow', function (e) {
    if (ovr.started && e.persisted) Module['_ovr_page_visible']();
  });
  window.addEventListener('resize', ovr.redraw);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', ovr.redraw);
})();
