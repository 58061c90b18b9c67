// Text in the game's font (loaded as a web font by boot.js), measured and drawn by the canvas.
// Lines break at '\n' and, with a wrap width, between words, as the window build's do.
mergeInto(LibraryManager.library, {
  $OVRText: {
    family: 'OvrelundGame',
    layouts: null,  // made on first use (a library's objects are written out as text)
    measurer: null,
    metrics: {},
    ctxAt: function (px) {
      if (!OVRText.measurer) OVRText.measurer = document.createElement('canvas').getContext('2d');
      var ctx = OVRText.measurer;
      ctx.font = px + 'px ' + OVRText.family;
      return ctx;
    },
    // Ascent and line height in pixels at `px`, from the font's own metrics.
    lineMetrics: function (px) {
      var m = OVRText.metrics[px];
      if (m) return m;
      var t = OVRText.ctxAt(px).measureText('Hg');
      var ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
      if (!(ascent > 0)) {
        ascent = px * 0.8;
        descent = px * 0.25;
      }
      m = {ascent: ascent, height: Math.ceil(ascent + descent)};
      OVRText.metrics[px] = m;
      return m;
    },
    // The lines of `text` at `px` pixels wrapped at `wrapPx` (0: only at '\n'), with widths.
    layout: function (text, px, wrapPx) {
      if (!OVRText.layouts) OVRText.layouts = new Map();
      var key = px + '|' + wrapPx + '|' + text;
      var hit = OVRText.layouts.get(key);
      if (hit) return hit;
      var ctx = OVRText.ctxAt(px);
      var lines = [], widths = [];
      var paragraphs = text.split('\n');
      for (var p = 0; p < paragraphs.length; ++p) {
        var para = paragraphs[p];
        if (wrapPx <= 0) {
          lines.push(para);
          widths.push(ctx.measureText(para).width);
          continue;
        }
        var words = para.split(' '), line = '';
        for (var i = 0; i < words.length; ++i) {
          var candidate = line === '' ? words[i] : line + ' ' + words[i];
          if (line !== '' && ctx.measureText(candidate).width > wrapPx) {
            lines.push(line);
            widths.push(ctx.measureText(line).width);
            line = words[i];
          } else {
            line = candidate;
          }
        }
        lines.push(line);
        widths.push(ctx.measureText(line).width);
      }
      var m = OVRText.lineMetrics(px);
      var widest = 0;
      for (var k = 0; k < widths.length; ++k) widest = Math.max(widest, Math.ceil(widths[k]));
      hit = {lines: lines, widths: widths, width: widest, lineHeight: m.height, ascent: m.ascent,
             height: m.height * lines.length};
      if (OVRText.layouts.size > 2000) OVRText.layouts.clear();
      OVRText.layouts.set(key, hit);
      return hit;
    },
  },

  ovr_text_measure__deps: ['$OVRText'],
  ovr_text_measure: function (text, size, wrap, ppp, out) {
    var s = UTF8ToString(text);
    var px = Math.max(1, Math.round(size * ppp));
    var wrapPx = wrap > 0 ? Math.max(1, Math.round(wrap * ppp)) : 0;
    var f = out >> 3;
    if (s === '') {
      HEAPF64[f] = 0;
      HEAPF64[f + 1] = OVRText.lineMetrics(px).height / ppp;
      return;
    }
    var l = OVRText.layout(s, px, wrapPx);
    HEAPF64[f] = l.width / ppp;
    HEAPF64[f + 1] = l.height / ppp;
  },

  // Drawn in points under the transform; the canvas renders the glyphs at the pixels they cover.
  ovr_draw_text__deps: ['$OVRText', '$OVRCanvas'],
  ovr_draw_text: function (text, size, wrap, align, a, b, c, d, tx, ty, x0, y0, boxW, r, g, bl, alpha) {
    var s = UTF8ToString(text);
    if (s === '') return;
    var ctx = OVRCanvas.current();
    // Laid out as measured (at the content scale), then drawn at the size in points.
    var ppp = Module['ovr'].pixelsPerPoint || 1;
    var px = Math.max(1, Math.round(size * ppp));
    var wrapPx = wrap > 0 ? Math.max(1, Math.round(wrap * ppp)) : 0;
    var l = OVRText.layout(s, px, wrapPx);
    ctx.setTransform(a / ppp, b / ppp, c / ppp, d / ppp, tx, ty);
    ctx.globalAlpha = 1;
    ctx.font = px + 'px ' + OVRText.family;
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillStyle = OVRCanvas.rgba(r, g, bl, alpha);
    var bx = x0 * ppp, by = y0 * ppp, bw = boxW * ppp;
    for (var i = 0; i < l.lines.length; ++i) {
      var x = bx;
      if (align === 1) x += (bw - l.widths[i]) / 2;
      else if (align === 2) x += bw - l.widths[i];
      ctx.fillText(l.lines[i], x, by + l.ascent + i * l.lineHeight);
    }
  },
});
