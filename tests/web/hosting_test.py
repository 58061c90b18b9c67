#!/usr/bin/env python3
"""`make serve-web` serves the site as a real host does (no browser needed): compressed as the
request accepts, from the copies beside the files; a year's cache for what is named by its hash,
no-cache (and 304 once known) for the page and the worker; the program typed for streaming
compilation; nothing outside the site's folder."""
import gzip
import http.client

from servers import Site
from webtest import run


def ask(site, path, **headers):
    c = http.client.HTTPConnection("127.0.0.1", site.port, timeout=10)
    c.request("GET", path, headers=headers)
    r = c.getresponse()
    body = r.read()
    c.close()
    return r.status, {k.lower(): v for k, v in r.getheaders()}, body


def test(opts, pages):
    site = Site(opts.source, opts.site)
    pages.append(site)
    with open(opts.site + "/version.txt") as f:
        version = f.read().strip()
    with open(opts.site + "/ovrelund.wasm", "rb") as f:
        program = f.read()

    status, h, body = ask(site, f"/ovrelund.wasm?v={version}", **{"Accept-Encoding": "gzip, deflate, br"})
    assert status == 200 and h.get("content-encoding") == "br", h
    assert h["content-type"] == "application/wasm" and "immutable" in h["cache-control"], h
    assert len(body) < len(program) / 2, len(body)
    status, h, body = ask(site, f"/ovrelund.wasm?v={version}", **{"Accept-Encoding": "gzip"})
    assert h.get("content-encoding") == "gzip" and gzip.decompress(body) == program, h
    status, h, body = ask(site, f"/ovrelund.wasm?v={version}", **{"Accept-Encoding": "br;q=0, identity"})
    assert "content-encoding" not in h and body == program, h

    for page in ("/", "/index.html", "/sw.js"):
        status, h, _ = ask(site, page, **{"Accept-Encoding": "gzip"})
        assert status == 200 and h["cache-control"] == "no-cache", (page, h)
        status, _, _ = ask(site, page, **{"Accept-Encoding": "gzip", "If-None-Match": h["etag"]})
        assert status == 304, (page, status)

    for outside in ("/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/assets/../../version.txt"):
        status, _, body = ask(site, outside)
        assert status == 404, (outside, status, body[:40])


if __name__ == "__main__":
    run("web hosting", test)
