#!/usr/bin/env python3
"""Serves the web build's site the way a real host does, so that what a browser measures here is
what a player gets: scripts/serve_web.py DIR PORT, on loopback only.

- Compressed: the Brotli or gzip copy that make_site.py left beside a file (NAME.br, NAME.gz),
  as the browser accepts, while it is not older than the file; a compressible file without one
  is gzipped as it goes out.
- Cached: a file asked for with its hash or build in the address (?v=...) never changes, and is
  kept for a year; everything else (the page, the worker, the manifest, the icons) is asked
  again every time (no-cache), answered 304 when the browser's copy is still the one here.
- Typed: .wasm as application/wasm (the browser compiles it while it downloads), WebP, WOFF2.
Each request is logged as Python's own server does, with the bytes sent."""
import email.utils
import gzip
import hashlib
import http.server
import os
import signal
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".json": "application/json",
    ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".png": "image/png",
    ".webp": "image/webp", ".woff2": "font/woff2", ".ttf": "font/ttf", ".mp3": "audio/mpeg",
    ".txt": "text/plain; charset=utf-8", ".svg": "image/svg+xml", ".caf": "audio/x-caf", ".md": "text/plain",
}
COMPRESSIBLE = (".html", ".js", ".json", ".wasm", ".webmanifest", ".txt", ".svg", ".ttf", ".md")
YEAR = "public, max-age=31536000, immutable"


def accepted(header):
    """The encodings the request accepts (q=0 refuses one)."""
    out = set()
    for part in (header or "").split(","):
        name, *params = [p.strip() for p in part.split(";")]
        q = next((p[2:] for p in params if p.startswith("q=")), "1")
        try:
            if name and float(q) > 0:
                out.add(name.lower())
        except ValueError:
            pass
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"
    server_version = "ovrelund-serve"

    def do_GET(self):
        self.log_answer(*self.answer(body=True))

    def do_HEAD(self):
        self.log_answer(*self.answer(body=False))

    def answer(self, body):
        url = urllib.parse.urlsplit(self.path)
        rel = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        if rel.endswith("/"):
            rel += "index.html"
        path = os.path.realpath(os.path.join(self.root, rel))
        if not (path == self.root or path.startswith(self.root + os.sep)) or not os.path.isfile(path):
            return self.plain(404, "Not found\n", body)
        hashed = "v" in urllib.parse.parse_qs(url.query)
        encodings = accepted(self.headers.get("Accept-Encoding"))
        name, ext = path, os.path.splitext(path)[1]
        encoding = None
        if "br" in encodings and self.fresh_copy(path, ".br"):
            name, encoding = path + ".br", "br"
        elif "gzip" in encodings and self.fresh_copy(path, ".gz"):
            name, encoding = path + ".gz", "gzip"
        with open(name, "rb") as f:
            data = f.read()
        if encoding is None and "gzip" in encodings and ext in COMPRESSIBLE and len(data) > 256:
            data, encoding = gzip.compress(data, 6), "gzip"
        tag = '"%s"' % hashlib.sha1(data).hexdigest()[:20]
        if not hashed and tag in (self.headers.get("If-None-Match") or ""):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return 304, 0
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", YEAR if hashed else "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(path), usegmt=True))
        if ext in COMPRESSIBLE:
            self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            self.wfile.write(data)
        return 200, len(data)

    @staticmethod
    def fresh_copy(path, suffix):
        """A compressed copy that is not older than its file: one left from before the file was
        replaced by hand would send the old content."""
        try:
            return os.path.getmtime(path + suffix) >= os.path.getmtime(path)
        except OSError:
            return False

    def plain(self, code, text, body):
        data = text.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            self.wfile.write(data)
        return code, len(data)

    def log_request(self, code="-", size="-"):
        pass  # logged once the answer has gone, with its size

    def log_answer(self, code, size):
        self.log_message('"%s" %s %s', self.requestline, code, size)


def main():
    root = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build-web/site")
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"no site in {root}: run make web first", file=sys.stderr)
        return 1
    Handler.root = root
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"Ovrelund on http://127.0.0.1:{port}/ (serving {root}; Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except (KeyboardInterrupt, SystemExit):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
