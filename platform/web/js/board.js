// The board's requests over fetch (board_fetch.cpp): the code in its header, a deadline over
// the whole exchange, no redirects, no cookies, answers read up to a size; and the registration
// of the install's key, with its proof of work done by the browser's own SHA-256.
mergeInto(LibraryManager.library, {
  $ovrBoardText: function (s) {
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
  },

  ovr_fetch__deps: ['$ovrBoardText'],
  ovr_fetch: function (id, method, url, code, key, body, timeoutMs, maxBytes) {
    var m = UTF8ToString(method), u = UTF8ToString(url), c = UTF8ToString(code), k = UTF8ToString(key);
    var b = UTF8ToString(body);
    var done = function (status, text, reason) {
      var pt = ovrBoardText(text), pr = ovrBoardText(reason);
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
    if (k) headers['X-Board-Key'] = k;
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

  ovr_register__deps: ['$ovrBoardText'],
  ovr_register: function (url, code, key, timeoutMs) {
    var u = UTF8ToString(url), c = UTF8ToString(code), k = UTF8ToString(key);
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var timedOut = false;
    var finished = false;
    var timer = setTimeout(function () {
      timedOut = true;
      if (controller) controller.abort();
    }, timeoutMs);
    var finish = function (ok, reason) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      var pk = ovrBoardText(k), pr = ovrBoardText(reason);
      Module['_ovr_register_done'](pk, ok ? 1 : 0, pr);
      _free(pk);
      _free(pr);
    };
    var post = function (body) {
      return fetch(u, {method: 'POST', cache: 'no-store', credentials: 'omit', redirect: 'error', mode: 'cors',
                       signal: controller ? controller.signal : undefined, body: body,
                       headers: {'X-Board-Code': c, 'X-Board-Key': k, 'Content-Type': 'application/json',
                                 'Accept': 'application/json'}})
          .then(function (res) {
            return res.text().then(function (text) { return {status: res.status, text: text.slice(0, 4096)}; });
          });
    };
    // The first nonce whose SHA-256("challenge:key:nonce") starts with `bits` zero bits, asked of
    // the browser a batch at a time so that the page stays responsive meanwhile.
    var findNonce = function (challenge, bits) {
      var encoder = new TextEncoder(), prefix = challenge + ':' + k + ':', from = 0, batch = 256;
      var meets = function (digest) {
        var bytes = new Uint8Array(digest);
        for (var i = 0; i < bits; i++) {
          if (bytes[i >> 3] & (0x80 >> (i & 7))) return false;
        }
        return true;
      };
      var next = function () {
        if (timedOut) return Promise.reject(new Error('timed out'));
        var tries = [];
        for (var i = 0; i < batch; i++) tries.push(crypto.subtle.digest('SHA-256', encoder.encode(prefix + (from + i))));
        return Promise.all(tries).then(function (digests) {
          for (var i = 0; i < digests.length; i++) {
            if (meets(digests[i])) return String(from + i);
          }
          from += batch;
          return next();
        });
      };
      return next();
    };
    post('{}').then(function (first) {
      if (first.status === 200) return finish(true, '');
      var asked = null;
      try {
        asked = JSON.parse(first.text);
      } catch (e) {
      }
      if (first.status !== 403 || !asked || typeof asked.challenge !== 'string' || typeof asked.bits !== 'number') {
        return finish(false, 'install key refused: HTTP ' + first.status);
      }
      if (asked.bits > 20 || asked.challenge.length > 64 || !(self.crypto && crypto.subtle)) {
        return finish(false, 'the board asks for too much work');
      }
      return findNonce(asked.challenge, asked.bits).then(function (nonce) {
        return post(JSON.stringify({challenge: asked.challenge, nonce: nonce})).then(function (second) {
          finish(second.status === 200, second.status === 200 ? '' : 'install key refused: HTTP ' + second.status);
        });
      });
    }).catch(function () {
      finish(false, timedOut ? 'timed out' : 'no connection');
    });
  },
});
