// The board's requests over fetch (board_fetch.cpp): the code in its header, a deadline over
// the whole exchange, no redirects, no cookies, answers read up to a size.
mergeInto(LibraryManager.library, {
  ovr_fetch: function (id, method, url, code, body, timeoutMs, maxBytes) {
    var m = UTF8ToString(method), u = UTF8ToString(url), c = UTF8ToString(code), b = UTF8ToString(body);
    var done = function (status, text, reason) {
      var enc = function (s) {
        var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
      };
      var pt = enc(text), pr = enc(reason);
      Module['_ovr_fetch_done'](id, status, pt, pr);
      _free(pt);
      _free(pr);
    };
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var timedOut = false;
    var timer = setTimeout(function () {
      timedOut = true;
      if (controller) controller.abort();
    }, timeoutMs);
    var headers = {'X-Board-Code': c, 'Accept': 'application/json'};
    var init = {method: m, headers: headers, cache: 'no-store', credentials: 'omit', redirect: 'error',
                mode: 'cors', signal: controller ? controller.signal : undefined};
    if (b) {
      headers['Content-Type'] = 'application/json';
      init.body = b;
    }
    var finished = false;
    var finish = function (status, text, reason) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      done(status, text, reason);
    };
    fetch(u, init).then(function (res) {
      var length = res.headers.get('Content-Length');
      if (length && Number(length) > maxBytes) return finish(0, '', 'answer too large');
      return res.text().then(function (text) {
        if (text.length > maxBytes) return finish(0, '', 'answer too large');
        finish(res.status, text, '');
      });
    }).catch(function () {
      finish(0, '', timedOut ? 'timed out' : 'no connection');
    });
  },
});
