#!/usr/bin/env python3
"""Assembles the web build's static site: the page, the program, the assets (with the "art/"
folder), the settings of the web build, the manifest, the icons and the service worker, every
file named with its build's version or its own hash so a new build replaces the old cleanly.

For a phone's network: pictures go as lossless WebP where that is smaller than their PNG (the
same pixels), the font as WOFF2, and every file that compresses has a gzip and a Brotli copy
beside it (NAME.gz, NAME.br) for a host that serves those. assets.json lists every asset the
page may load, in the order of loading_order.txt, with a picture's size in pixels (the page
measures a picture before it arrives).

The board the site plays against comes from config/web.json, or from the environment at build
time: OVRELUND_WEB_BOARD (its address), OVRELUND_BOARD_PUBLIC_CODE, OVRELUND_BOARD_PRIVATE_CODE.
"""
import argparse
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Shipped with the assets but never loaded by the page.
NOT_LOADED = {"README.md", "FONT-LICENSE.txt", "alarm.caf"}
# "art/x_2x.png" -> ("art/x", 2, ".png"): a picture's high-resolution twins.
TWIN = re.compile(r"^(.*)_([24])x(\.[a-z]+)$")
# Files worth a compressed copy; pictures, sounds and WOFF2 are compressed already.
COMPRESSIBLE = (".js", ".wasm", ".json", ".html", ".ttf", ".webmanifest", ".txt", ".svg")
# Lossless (with the colour under transparent pixels kept too): the page draws the same pixels.
CWEBP = ["cwebp", "-quiet", "-lossless", "-exact", "-z", "6", "-mt"]
# Masks stay PNG: a custom icon is drawn through its mask and saved at once, off the screen,
# where the program reads the mask itself (it reads PNG) if the browser has not decoded it yet.
KEEP_PNG = ("*mask*",)


def digest(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def gz(data):
    return len(gzip.compress(data, 9))


def web_settings(source):
    settings = json.loads(read(os.path.join(source, "config", "web.json")))
    board = settings.setdefault("board", {})
    if os.environ.get("OVRELUND_WEB_BOARD"):
        board["address"] = os.environ["OVRELUND_WEB_BOARD"]
    for env, key in (("OVRELUND_BOARD_PUBLIC_CODE", "publicCode"), ("OVRELUND_BOARD_PRIVATE_CODE", "privateCode")):
        if os.environ.get(env):
            board[key] = os.environ[env]
    return (json.dumps(settings, indent=2) + "\n").encode()


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def loading_order(path):
    """[(stage, pattern)] in the order of the file."""
    order, stage = [], "rest"
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line.startswith("=="):
                stage = line[2:].strip()
            elif line:
                order.append((stage, line))
    return order


def rank(name, order):
    """Where a file comes in the loading order (its plain name's first matching line), and its stage."""
    m = TWIN.match(name)
    plain = m.group(1) + m.group(3) if m else name
    for i, (stage, pattern) in enumerate(order):
        if fnmatch.fnmatchcase(plain, pattern):
            return i, stage
    return len(order), "rest"


class Converter:
    """Smaller forms of pictures and the font, made once per content and kept in a cache folder
    (a rebuild converts only what changed). Without the tool a file ships as it is."""

    def __init__(self, cache):
        self.cache = cache
        self.webp = shutil.which("cwebp")
        self.woff2 = shutil.which("woff2_compress")
        self.brotli = shutil.which("brotli")
        os.makedirs(cache, exist_ok=True)
        if not self.webp:
            print("make_site: no cwebp (Debian: webp): pictures ship as PNG", file=sys.stderr)

    def _cached(self, data, kind, make):
        path = os.path.join(self.cache, digest(data + kind.encode())[:32] + "." + kind)
        if not os.path.exists(path):
            out = make(data)
            if out is None:
                return None
            write(path + ".part", out)
            os.replace(path + ".part", path)
        return read(path)

    def _run(self, cmd, data, suffix_in, suffix_out):
        work = os.path.join(self.cache, "work-" + digest(data)[:16] + "-" + str(os.getpid()))
        src, dst = work + suffix_in, work + suffix_out
        write(src, data)
        try:
            subprocess.run(cmd(src, dst), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return read(dst)
        except (subprocess.CalledProcessError, OSError):
            return None
        finally:
            for p in (src, dst):
                if os.path.exists(p):
                    os.remove(p)

    def picture(self, png):
        """WebP bytes when smaller than the PNG, else None."""
        if not self.webp:
            return None
        webp = self._cached(png, "webp" + " ".join(CWEBP),
                            lambda d: self._run(lambda s, o: CWEBP + [s, "-o", o], d, ".png", ".webp"))
        return webp if webp and len(webp) < len(png) else None

    def font(self, ttf):
        if not self.woff2:
            return None
        return self._cached(ttf, "woff2", lambda d: self._run(lambda s, o: [self.woff2, s], d, ".ttf", ".woff2"))

    def brotli_of(self, data):
        if not self.brotli:
            return None
        return self._cached(data, "br", lambda d: self._run(lambda s, o: [self.brotli, "-q", "11", "-f", "-o", o, s],
                                                              d, ".in", ".br"))


def compressed_copies(out, converter):
    """NAME.gz and NAME.br beside every file that compresses well (a tenth or more)."""
    jobs = []
    for root, _, names in os.walk(out):
        for name in names:
            if name.endswith(COMPRESSIBLE):
                jobs.append(os.path.join(root, name))

    def one(path):
        data = read(path)
        z = gzip.compress(data, 9, mtime=0)
        if len(z) < 0.9 * len(data):
            write(path + ".gz", z)
        br = converter.brotli_of(data)
        if br and len(br) < 0.9 * len(data):
            write(path + ".br", br)

    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(one, jobs))


def served_assets(assets, converter):
    """[(url, game's name, bytes served, (w, h) or None, loaded?)], pictures converted."""
    found = []
    for root, _, names in os.walk(assets):
        for name in sorted(names):
            full = os.path.join(root, name)
            found.append((os.path.relpath(full, assets).replace(os.sep, "/"), read(full)))

    def one(item):
        rel, data = item
        loaded = os.path.basename(rel) not in NOT_LOADED
        size = png_size(data) if rel.endswith(".png") else None
        url = rel
        if loaded and size and not any(fnmatch.fnmatchcase(rel, "*/" + p) or fnmatch.fnmatchcase(rel, p)
                                       for p in KEEP_PNG):
            webp = converter.picture(data)
            if webp:
                url, data = rel[:-4] + ".webp", webp
        elif loaded and rel.endswith(".ttf"):
            woff2 = converter.font(data)
            if woff2:
                url, data = rel[:-4] + ".woff2", woff2
        return "assets/" + url, rel, data, size, loaded

    with ThreadPoolExecutor(max_workers=4) as pool:
        return list(pool.map(one, found))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--program", required=True, help="folder with ovrelund.js and ovrelund.wasm")
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", help="where converted pictures are kept between builds (default: beside --out)")
    a = ap.parse_args()
    here = os.path.join(a.source, "platform", "web", "site")
    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    os.makedirs(a.out)
    converter = Converter(a.cache or os.path.join(os.path.dirname(os.path.abspath(a.out)), "site-cache"))
    order = loading_order(os.path.join(here, "loading_order.txt"))

    entries = []
    for url, name, data, size, loaded in served_assets(os.path.join(a.source, "assets"), converter):
        write(os.path.join(a.out, url), data)
        entries.append((url, name, data, size, loaded))
    settings = web_settings(a.source)
    write(os.path.join(a.out, "config", "web.json"), settings)
    entries.append(("config/web.json", "config/web.json", settings, None, True))

    # One entry a file: its address (with its hash), its place in the page's file system, the
    # stage it is fetched in, a picture's size in pixels. In the order of loading_order.txt.
    def listed(url, name, data, size):
        place, stage = rank(name, order)
        e = {"url": url + "?v=" + digest(data)[:12], "path": ("assets/" + name if url.startswith("assets/") else name),
             "stage": "start" if name == "config/web.json" else stage}
        if size:
            e["w"], e["h"] = size
        return (-1 if name == "config/web.json" else place, name), e

    files = [e for _, e in sorted((listed(*e[:4]) for e in entries if e[4]), key=lambda k: k[0])]
    listing_bytes = (json.dumps({"files": files}, separators=(",", ":")) + "\n").encode()

    program = {name: read(os.path.join(a.program, name)) for name in ("ovrelund.js", "ovrelund.wasm")}
    scripts = {name: read(os.path.join(here, name)) for name in ("loader.js", "boot.js", "events.js")}
    h = hashlib.sha256()
    for part in (listing_bytes, *scripts.values(), read(os.path.join(here, "index.html")), read(os.path.join(here, "sw.js")),
                 read(os.path.join(here, "manifest.webmanifest")), program["ovrelund.js"], program["ovrelund.wasm"]):
        h.update(digest(part).encode())
    icons = sorted(n for n in os.listdir(os.path.join(here, "icons")) if n.endswith(".png"))
    for name in icons:
        h.update(digest(read(os.path.join(here, "icons", name))).encode())
    version = h.hexdigest()[:16]

    for name, data in program.items():
        write(os.path.join(a.out, name), data)
    for name, data in scripts.items():
        write(os.path.join(a.out, name), data)
    write(os.path.join(a.out, "assets.json"), listing_bytes)
    page = read(os.path.join(here, "index.html")).replace(b"@VERSION@", version.encode())
    page = page.replace(b"@PROGRAM_BYTES@", str(len(program["ovrelund.wasm"])).encode())
    write(os.path.join(a.out, "index.html"), page)
    shutil.copy(os.path.join(here, "manifest.webmanifest"), os.path.join(a.out, "manifest.webmanifest"))
    for name in icons:
        write(os.path.join(a.out, "icons", name), read(os.path.join(here, "icons", name)))
    shell = ["./", "index.html", "loader.js?v=" + version, "boot.js?v=" + version, "events.js?v=" + version,
             "ovrelund.js?v=" + version, "ovrelund.wasm?v=" + version, "assets.json?v=" + version,
             "manifest.webmanifest"] + ["icons/" + n for n in icons]
    sw = read(os.path.join(here, "sw.js")).replace(b"@VERSION@", version.encode())
    sw = sw.replace(b"@SHELL@", json.dumps(shell).encode())
    write(os.path.join(a.out, "sw.js"), sw)
    write(os.path.join(a.out, "version.txt"), (version + "\n").encode())
    compressed_copies(a.out, converter)

    # What a first visit moves over the wire, compressed as gzip would: everything a phone at
    # scale 2 or 3 loads, and the part of it that comes before the game's first frame.
    def wire(path):
        full = os.path.join(a.out, path.split("?")[0])
        return len(read(full + ".gz")) if os.path.exists(full + ".gz") else len(read(full))
    names = {e["path"] for e in files}
    def chosen(e):
        m = TWIN.match(e["path"])
        if m:
            return m.group(2) == "2"
        base, ext = os.path.splitext(e["path"])
        return base + "_2x" + ext not in names
    phone = [e for e in files if chosen(e)]
    page_files = ["index.html", "loader.js", "boot.js", "events.js", "ovrelund.js", "ovrelund.wasm", "assets.json"]
    before = sum(map(wire, page_files)) + sum(wire(e["url"]) for e in phone if e["stage"] == "start")
    everything = sum(wire(p) for p in shell if p != "./") + sum(wire(e["url"]) for e in phone)
    print("site %s in %s: program %.2f MB compressed; a phone's first visit %.2f MB, %.2f MB of it before the "
          "first frame" % (version, a.out, (wire("ovrelund.wasm") + wire("ovrelund.js")) / 1e6, everything / 1e6,
                           before / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
