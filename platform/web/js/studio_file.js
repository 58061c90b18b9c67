// Files for the player in a browser (player_files.cpp): a file given goes to the phone's share
// sheet where it takes files (so it can go to a drive, a message, another phone), else it is
// downloaded; a file taken comes from the phone's own file picker, and one over the game's limit
// is refused before it is read.
mergeInto(LibraryManager.library, {
  $OVRStudioFile: {
    input: null,
    count: 0,
    // way: 0 shared, 1 downloaded.
    given: function (ok, way, reason) {
      Module['ccall']('ovr_files_given', null, ['number', 'number', 'string'], [ok ? 1 : 0, way, reason || '']);
    },
    taken: function (path, name, reason) {
      Module['ccall']('ovr_files_taken', null, ['string', 'string', 'string'], [path, name || '', reason || '']);
    },
    download: function (bytes, name) {
      try {
        var url = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
        var a = document.createElement('a');
        a.href = url;
        a.download = name;
        a.style.display = 'none';
        document.body.appendChild(a);
        a.click();
        document.body.removeChild(a);
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
        OVRStudioFile.given(true, 1, '');
      } catch (e) {
        OVRStudioFile.given(false, 1, String(e.message || e));
      }
    },
  },

  ovr_files_give__deps: ['$OVRStudioFile'],
  ovr_files_give: function (name, data, size) {
    var bytes = HEAPU8.slice(data, data + size), fileName = UTF8ToString(name);
    var file = null;
    try {
      file = new File([bytes], fileName, {type: 'text/plain'});
    } catch (e) {}
    var share = file && navigator.share && navigator.canShare && navigator.canShare({files: [file]});
    if (!share) return OVRStudioFile.download(bytes, fileName);
    navigator.share({files: [file], title: fileName}).then(function () {
      OVRStudioFile.given(true, 0, '');
    }, function (e) {
      // The player closed the sheet; anything else (no touch to share from) downloads instead.
      if (e && e.name === 'AbortError') OVRStudioFile.given(false, 0, 'cancelled');
      else OVRStudioFile.download(bytes, fileName);
    });
  },

  ovr_files_take__deps: ['$OVRStudioFile'],
  ovr_files_take: function (maxBytes) {
    var el = OVRStudioFile.input;
    if (!el) {
      el = OVRStudioFile.input = document.createElement('input');
      el.type = 'file';
      el.id = 'studio-file';
      // Any file: a phone's picker may type a studio file kept in a drive as anything; the
      // game's own check says what it is.
      el.style.display = 'none';
      document.body.appendChild(el);
      el.addEventListener('change', function () {
        var file = el.files && el.files[0];
        el.value = '';
        if (!file) return OVRStudioFile.taken('', '', 'cancelled');
        if (file.size > el.maxBytes) return OVRStudioFile.taken('', file.name, 'too large');
        file.arrayBuffer().then(function (buffer) {
          try {
            FS.mkdir('/tmp/studio-files');
          } catch (e) {}
          var path = '/tmp/studio-files/taken' + (++OVRStudioFile.count) + '.txt';
          FS.writeFile(path, new Uint8Array(buffer));
          OVRStudioFile.taken(path, file.name, '');
        }, function (e) {
          OVRStudioFile.taken('', file.name, String(e.message || e));
        });
      });
      el.addEventListener('cancel', function () { OVRStudioFile.taken('', '', 'cancelled'); });
    }
    el.maxBytes = maxBytes;
    el.click();
  },
});
