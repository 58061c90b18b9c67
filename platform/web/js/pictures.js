// Pictures decoded by the browser from the files in the page's file system, with the masked and
// tinted copies the game's objects ask for kept beside them.
mergeInto(LibraryManager.library, {
  $OVRPictures__deps: ['$OVRCanvas'],
  $OVRPictures: {
    decoded: {},   // path -> {source, w, h} | null (decoding) | false (unreadable)
    variants: {},  // path|mask|colour -> {source}
    variantCount: 0,
    installed: false,
    type: function (path, bytes) {
      if (/\.jpe?g$/i.test(path)) return 'image/jpeg';
      return Module['ovr'].pictureType ? Module['ovr'].pictureType(bytes) : 'image/png';
    },
    // The program hears of every picture that became drawable or failed (a screen may wait for it).
    settled: function () {
      if (Module['_ovr_pictures_settled']) Module['_ovr_pictures_settled']();
    },
    // Still on its way from the site: decoded once it has arrived.
    coming: function (path) {
      var loader = Module['ovr'].loader;
      return !!loader && loader.state(path) === 'coming';
    },
    decode: function (path) {
      var early = Module['ovr'].predecoded && Module['ovr'].predecoded[path];
      if (early) {
        delete Module['ovr'].predecoded[path];
        OVRPictures.decoded[path] = {source: early, w: early.width, h: early.height};
        return;
      }
      OVRPictures.decoded[path] = null;
      if (OVRPictures.coming(path)) {
        Module['ovr'].loader.whenArrived(path, function () {
          if (OVRPictures.decoded[path] !== null) return;
          delete OVRPictures.decoded[path];
          OVRPictures.decode(path);
        });
        return;
      }
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        OVRPictures.decoded[path] = false;
        return;
      }
      var blob = new Blob([bytes], {type: OVRPictures.type(path, bytes)});
      var done = function (source, w, h) {
        // A file replaced while it was decoding is decoded again on its next use.
        if (OVRPictures.decoded[path] === null) OVRPictures.decoded[path] = {source: source, w: w, h: h};
        Module['ovr'].redraw();
        OVRPictures.settled();
      };
      var fail = function () {
        if (OVRPictures.decoded[path] === null) OVRPictures.decoded[path] = false;
        Module['ovr'].redraw();
        OVRPictures.settled();
      };
      if (typeof createImageBitmap === 'function') {
        createImageBitmap(blob).then(function (b) { done(b, b.width, b.height); }, fail);
      } else {
        var url = URL.createObjectURL(blob);
        var img = new Image();
        img.onload = function () { URL.revokeObjectURL(url); done(img, img.naturalWidth, img.naturalHeight); };
        img.onerror = function () { URL.revokeObjectURL(url); fail(); };
        img.src = url;
      }
    },
    base: function (path) {
      if (!(path in OVRPictures.decoded)) OVRPictures.decode(path);
      var pic = OVRPictures.decoded[path];
      // Off the screen a drawing must be whole now: what the browser has not decoded yet, the
      // program reads itself (ovr_decode_picture) where it can. It reads PNG only: a WebP stays
      // the browser's to decode, and is drawn once it has.
      if (pic === null && OVRCanvas.ctx && OVRCanvas.ctx !== OVRCanvas.screen() && !OVRPictures.coming(path)) {
        if (!OVRPictures.installed) {
          OVRPictures.installed = true;
          Module['ovr'].pictureFromPixels = function (p, pixels, w, h) {
            var c = OVRPictures.canvasOf(w, h);
            var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(pixels, pixels + w * h * 4)), w, h);
            c.getContext('2d').putImageData(image, 0, 0);
            OVRPictures.decoded[p] = {source: c, w: w, h: h};
          };
        }
        Module['ccall']('ovr_decode_picture', 'number', ['string'], [path]);
        pic = OVRPictures.decoded[path];
      }
      return pic;
    },
    canvasOf: function (w, h) {
      var c = document.createElement('canvas');
      c.width = Math.max(1, w);
      c.height = Math.max(1, h);
      return c;
    },
    // White in the mask shows the picture, black hides it; the mask is stretched over the picture.
    masked: function (pic, mask) {
      var c = OVRPictures.canvasOf(pic.w, pic.h), ctx = c.getContext('2d');
      ctx.drawImage(pic.source, 0, 0);
      var m = OVRPictures.canvasOf(pic.w, pic.h), mctx = m.getContext('2d');
      mctx.drawImage(mask.source, 0, 0, pic.w, pic.h);
      var p = ctx.getImageData(0, 0, pic.w, pic.h), q = mctx.getImageData(0, 0, pic.w, pic.h).data;
      for (var i = 0; i < p.data.length; i += 4) p.data[i + 3] = p.data[i + 3] * q[i] / 255;
      ctx.putImageData(p, 0, 0);
      return {source: c, w: pic.w, h: pic.h};
    },
    tinted: function (pic, r, g, b) {
      var c = OVRPictures.canvasOf(pic.w, pic.h), ctx = c.getContext('2d');
      ctx.drawImage(pic.source, 0, 0);
      ctx.globalCompositeOperation = 'multiply';
      ctx.fillStyle = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
      ctx.fillRect(0, 0, pic.w, pic.h);
      ctx.globalCompositeOperation = 'destination-in';
      ctx.drawImage(pic.source, 0, 0);
      return {source: c, w: pic.w, h: pic.h};
    },
    // null while something is decoding, false when it cannot be drawn.
    get: function (path, mask, r, g, b) {
      var pic = OVRPictures.base(path);
      // A picture asked for on the screen before it has even arrived: a screen that did not wait
      // for it (the page's tests count these; there should be none).
      if (pic === null && OVRPictures.coming(path) && OVRCanvas.ctx === OVRCanvas.screen()) {
        var early = Module['ovr'].drawnBeforeArrival = Module['ovr'].drawnBeforeArrival || {};
        early[path] = (early[path] || 0) + 1;
      }
      if (!pic) return pic;
      var plain = r >= 0.999 && g >= 0.999 && b >= 0.999;
      if (!mask && plain) return pic;
      var key = path + '|' + mask + '|' + (plain ? '' : r.toFixed(3) + ',' + g.toFixed(3) + ',' + b.toFixed(3));
      var v = OVRPictures.variants[key];
      if (v) return v;
      var shaped = pic;
      if (mask) {
        var m = OVRPictures.base(mask);
        if (m === null) return null;
        if (m) shaped = OVRPictures.masked(pic, m);
      }
      v = plain ? shaped : OVRPictures.tinted(shaped, r, g, b);
      if (++OVRPictures.variantCount > 400) {
        OVRPictures.variants = {};
        OVRPictures.variantCount = 1;
      }
      OVRPictures.variants[key] = v;
      return v;
    },
    forget: function (path) {
      delete OVRPictures.decoded[path];
      for (var k in OVRPictures.variants) {
        if (k.indexOf(path + '|') === 0 || k.indexOf('|' + path + '|') >= 0) delete OVRPictures.variants[k];
      }
    },
  },

  ovr_image_forget__deps: ['$OVRPictures'],
  ovr_image_forget: function (path) {
    OVRPictures.forget(UTF8ToString(path));
  },
});
