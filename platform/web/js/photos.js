// The phone's own photo picker: a file input for pictures. The chosen picture is decoded by the
// browser, cut to the largest centred square (never squashed) and written as a PNG into the
// page's file system for the game to show and keep (photo_picker.cpp).
mergeInto(LibraryManager.library, {
  $OVRPhotos: {
    input: null,
    count: 0,
    // Large enough for any icon the game shows; a phone's photo is far larger than needed.
    largestSide: 1024,
    answer: function (path) {
      var n = lengthBytesUTF8(path) + 1, p = _malloc(n);
      stringToUTF8(path, p, n);
      Module['_ovr_photo_picked'](p);
      _free(p);
    },
    picked: function (file) {
      var fail = function () { OVRPhotos.answer('!'); };
      if (!file || typeof createImageBitmap !== 'function') return fail();
      createImageBitmap(file).then(function (bitmap) {
        var side = Math.min(bitmap.width, bitmap.height);
        if (side <= 0) return fail();
        var out = Math.min(side, OVRPhotos.largestSide);
        var c = document.createElement('canvas');
        c.width = c.height = out;
        c.getContext('2d').drawImage(bitmap, (bitmap.width - side) / 2, (bitmap.height - side) / 2, side, side,
                                     0, 0, out, out);
        c.toBlob(function (blob) {
          if (!blob) return fail();
          blob.arrayBuffer().then(function (buffer) {
            try { FS.mkdir('/tmp/photos'); } catch (e) {}
            var path = '/tmp/photos/picked' + (++OVRPhotos.count) + '.png';
            FS.writeFile(path, new Uint8Array(buffer));
            OVRPhotos.answer(path);
          }, fail);
        }, 'image/png');
      }, fail);
    },
  },

  ovr_photo_open__deps: ['$OVRPhotos'],
  ovr_photo_open: function () {
    var el = OVRPhotos.input;
    if (!el) {
      el = OVRPhotos.input = document.createElement('input');
      el.type = 'file';
      el.accept = 'image/*';
      el.style.display = 'none';
      document.body.appendChild(el);
      el.addEventListener('change', function () {
        var file = el.files && el.files[0];
        el.value = '';
        if (file) OVRPhotos.picked(file); else OVRPhotos.answer('');
      });
      el.addEventListener('cancel', function () { OVRPhotos.answer(''); });
    }
    el.click();
  },
});
