// The canvas: the page's own and off-screen pictures (captures, saved icons, shots), and the
// shapes, pictures and particles the painter (canvas_painter.cpp) asks for.
mergeInto(LibraryManager.library, {
  $OVRCanvas: {
    targets: {},
    nextId: 1,
    ctx: null,
    rgba: function (r, g, b, a) {
      var k = function (v) { return Math.round(Math.max(0, Math.min(1, v)) * 255); };
      return 'rgba(' + k(r) + ',' + k(g) + ',' + k(b) + ',' + Math.max(0, Math.min(1, a)) + ')';
    },
    screen: function () {
      var ovr = Module['ovr'];
      return ovr.context;
    },
    current: function () {
      return OVRCanvas.ctx || OVRCanvas.screen();
    },
    // Rounded and turned rectangles as pictures: the canvas smooths a curved or slanted edge
    // otherwise under a clip than without one, but draws a picture the same under any clip, so a
    // repainted area matches the whole picture. Each shape is drawn once at the pixels it covers
    // and kept (the most recently used few hundred).
    shapes: null,  // made on first use (a library's objects are written out as text)
    shape: function (w, h, radius, px, fill, sw, stroke) {
      if (!OVRCanvas.shapes) OVRCanvas.shapes = new Map();
      var key = [w, h, radius, px, fill, sw, stroke].join('|');
      var hit = OVRCanvas.shapes.get(key);
      if (hit) {
        OVRCanvas.shapes.delete(key);
        OVRCanvas.shapes.set(key, hit);
        return hit;
      }
      var pad = Math.ceil((sw > 0 ? sw / 2 : 0) * px) + 2;
      var c = document.createElement('canvas');
      c.width = Math.max(1, Math.ceil(Math.abs(w) * px) + 2 * pad);
      c.height = Math.max(1, Math.ceil(Math.abs(h) * px) + 2 * pad);
      var ctx = c.getContext('2d');
      ctx.setTransform(px, 0, 0, px, pad, pad);
      if (fill) {
        ctx.fillStyle = fill;
        OVRCanvas.roundedPath(ctx, 0, 0, w, h, radius);
        ctx.fill();
      }
      if (stroke) {
        ctx.strokeStyle = stroke;
        ctx.lineWidth = sw;
        OVRCanvas.roundedPath(ctx, 0, 0, w, h, radius);
        ctx.stroke();
      }
      hit = {canvas: c, pad: pad / px};
      OVRCanvas.shapes.set(key, hit);
      if (OVRCanvas.shapes.size > 300) OVRCanvas.shapes.delete(OVRCanvas.shapes.keys().next().value);
      return hit;
    },
    roundedPath: function (ctx, x, y, w, h, r) {
      ctx.beginPath();
      r = Math.max(0, Math.min(r, Math.abs(w) / 2, Math.abs(h) / 2));
      if (r <= 0) {
        ctx.rect(x, y, w, h);
        return;
      }
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
  },

  ovr_screen_size__deps: ['$OVRCanvas'],
  ovr_screen_size: function (w, h) {
    var c = Module['ovr'].fitCanvas();
    HEAP32[w >> 2] = c.width;
    HEAP32[h >> 2] = c.height;
  },

  ovr_target_screen__deps: ['$OVRCanvas'],
  ovr_target_screen: function () {
    OVRCanvas.ctx = OVRCanvas.screen();
    // Resizing the canvas resets its state to the plain smoothing, which samples a stretched
    // picture cut by a clip otherwise than the picture whole: a repainted area would not match
    // the whole picture. The medium one matches, looks the same, and costs less than the high.
    OVRCanvas.ctx.imageSmoothingQuality = 'medium';
  },

  ovr_target_new__deps: ['$OVRCanvas'],
  ovr_target_new: function (w, h) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var id = OVRCanvas.nextId++;
    OVRCanvas.targets[id] = c;
    OVRCanvas.ctx = c.getContext('2d');
    OVRCanvas.ctx.imageSmoothingQuality = 'high';
    return id;
  },

  ovr_target_read__deps: ['$OVRCanvas'],
  ovr_target_read: function (id, out) {
    var c = OVRCanvas.targets[id];
    if (!c) return;
    var data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    HEAPU8.set(data, out);
  },

  ovr_target_from_pixels__deps: ['$OVRCanvas'],
  ovr_target_from_pixels: function (pixels, w, h) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + w * h * 4)), w, h);
    c.getContext('2d').putImageData(image, 0, 0);
    var id = OVRCanvas.nextId++;
    OVRCanvas.targets[id] = c;
    return id;
  },

  ovr_target_free__deps: ['$OVRCanvas'],
  ovr_target_free: function (id) {
    var c = OVRCanvas.targets[id];
    if (!c) return;
    if (OVRCanvas.ctx && OVRCanvas.ctx.canvas === c) OVRCanvas.ctx = null;
    c.width = c.height = 0;  // let the browser drop the pixels now
    delete OVRCanvas.targets[id];
  },

  ovr_clear__deps: ['$OVRCanvas'],
  ovr_clear: function (r, g, b, a) {
    var ctx = OVRCanvas.current();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    if (a > 0) {
      ctx.fillStyle = OVRCanvas.rgba(r, g, b, a);
      ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    }
  },

  // Painting again only within a whole-pixel rectangle of the page's canvas: clipped to it (its
  // edges fall between pixels, so nothing is smoothed there) and black beneath, as a whole picture
  // starts; ovr_repaint_end takes the clip off.
  ovr_repaint_begin__deps: ['$OVRCanvas'],
  ovr_repaint_begin: function (x, y, w, h) {
    var ctx = OVRCanvas.current();
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.fillStyle = '#000';
    ctx.fillRect(x, y, w, h);
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },

  ovr_repaint_end__deps: ['$OVRCanvas'],
  ovr_repaint_end: function () {
    OVRCanvas.current().restore();
  },

  // The page's canvas as RGBA, width * height * 4 bytes.
  ovr_screen_read__deps: ['$OVRCanvas'],
  ovr_screen_read: function (out) {
    var c = OVRCanvas.screen().canvas;
    HEAPU8.set(c.getContext('2d').getImageData(0, 0, c.width, c.height).data, out);
  },

  ovr_clip_push__deps: ['$OVRCanvas'],
  ovr_clip_push: function (a, b, c, d, tx, ty, x0, y0, x1, y1) {
    var ctx = OVRCanvas.current();
    ctx.save();
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
  },

  ovr_clip_pop__deps: ['$OVRCanvas'],
  ovr_clip_pop: function () {
    OVRCanvas.current().restore();
  },

  ovr_draw_rect__deps: ['$OVRCanvas'],
  ovr_draw_rect: function (a, b, c, d, tx, ty, x0, y0, w, h, radius, r, g, bl, alpha, sw, sr, sg, sb, sa) {
    var ctx = OVRCanvas.current();
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.globalAlpha = 1;
    var fill = alpha > 0 ? OVRCanvas.rgba(r, g, bl, alpha) : '';
    // The stroke straddles the edge, half inside and half outside, as in the window build.
    var stroke = sw > 0 && sa > 0 ? OVRCanvas.rgba(sr, sg, sb, sa) : '';
    if (radius > 0 || b !== 0 || c !== 0) {
      // Pixels per point, in steps, so that a shape zooming in is drawn afresh only now and then.
      var px = Math.ceil(Math.max(Math.sqrt(a * a + b * b), Math.sqrt(c * c + d * d)) * 4) / 4;
      var s = OVRCanvas.shape(w, h, radius, px, fill, stroke ? sw : 0, stroke);
      ctx.drawImage(s.canvas, x0 - s.pad, y0 - s.pad, s.canvas.width / px, s.canvas.height / px);
      return;
    }
    if (fill) {
      ctx.fillStyle = fill;
      ctx.fillRect(x0, y0, w, h);
    }
    if (stroke) {
      ctx.strokeStyle = stroke;
      ctx.lineWidth = sw;
      OVRCanvas.roundedPath(ctx, x0, y0, w, h, 0);
      ctx.stroke();
    }
  },

  ovr_draw_image__deps: ['$OVRCanvas', '$OVRPictures'],
  ovr_draw_image: function (path, mask, sx, sy, sw, sh, a, b, c, d, tx, ty, x0, y0, w, h, r, g, bl, alpha) {
    var pic = OVRPictures.get(UTF8ToString(path), UTF8ToString(mask), r, g, bl);
    if (pic === null) return 0;
    if (!pic) return 1;  // unreadable: nothing to draw, nothing to wait for
    var ctx = OVRCanvas.current();
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.globalAlpha = alpha;
    if (sw < 0) {
      ctx.drawImage(pic.source, x0, y0, w, h);
    } else {
      ctx.drawImage(pic.source, sx, sy, sw, sh, x0, y0, w, h);
    }
    ctx.globalAlpha = 1;
    return 1;
  },

  ovr_draw_target__deps: ['$OVRCanvas'],
  ovr_draw_target: function (id, a, b, c, d, tx, ty, x0, y0, w, h, alpha) {
    var t = OVRCanvas.targets[id];
    if (!t) return;
    var ctx = OVRCanvas.current();
    ctx.setTransform(a, b, c, d, tx, ty);
    ctx.globalAlpha = alpha;
    ctx.drawImage(t, x0, y0, w, h);
    ctx.globalAlpha = 1;
  },

  ovr_draw_particles__deps: ['$OVRCanvas', '$OVRPictures'],
  ovr_draw_particles: function (texture, additive, n, data, a, b, c, d, tx, ty) {
    var ctx = OVRCanvas.current();
    var path = UTF8ToString(texture);
    ctx.setTransform(a, b, c, d, tx, ty);
    if (additive) ctx.globalCompositeOperation = 'lighter';
    var f = data >> 3;
    for (var i = 0; i < n; ++i, f += 8) {
      var x = HEAPF64[f], y = HEAPF64[f + 1], hw = HEAPF64[f + 2], hh = HEAPF64[f + 3];
      // Colours in steps of 1/8 keep the tinted copies few.
      var q = function (v) { return Math.round(v * 8) / 8; };
      ctx.globalAlpha = Math.max(0, Math.min(1, HEAPF64[f + 7]));
      var pic = path ? OVRPictures.get(path, '', q(HEAPF64[f + 4]), q(HEAPF64[f + 5]), q(HEAPF64[f + 6])) : false;
      if (pic) {
        ctx.drawImage(pic.source, x - hw, y - hh, hw * 2, hh * 2);
      } else if (pic === false) {
        ctx.fillStyle = OVRCanvas.rgba(HEAPF64[f + 4], HEAPF64[f + 5], HEAPF64[f + 6], 1);
        ctx.fillRect(x - hw, y - hh, hw * 2, hh * 2);
      }
    }
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
  },
});
