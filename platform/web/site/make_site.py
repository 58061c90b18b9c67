#!/usr/bin/env python3
"""Assembles the web build's static site: the page, the program, the assets (with the "art/"
folder), the settings of the web build, the manifest, the icons and the service worker, every
file named with its build's version so a new build replaces the old cleanly.

The board the site plays against comes from config/web.json, or from the environment at build
time: OVRELUND_WEB_BOARD (its address), OVRELUND_BOARD_PUBLIC_CODE, OVRELUND_BOARD_PRIVATE_CODE.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import sys

# Shipped with the assets but never loaded by the page.
NOT_LOADED = {"README.md", "FONT-LICENSE.txt", "alarm.caf"}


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--program", required=True, help="folder with ovrelund.js and ovrelund.wasm")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    here = os.path.join(a.source, "platform", "web", "site")
    if os.path.isdir(a.out):
        shutil.rmtree(a.out)
    os.makedirs(a.out)

    files = []  # what the page may load: (url, path in the page's file system, bytes, loaded?)
    assets = os.path.join(a.source, "assets")
    for root, _, names in os.walk(assets):
        for name in sorted(names):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, assets).replace(os.sep, "/")
            data = read(full)
            write(os.path.join(a.out, "assets", rel), data)
            files.append(("assets/" + rel, "/assets/" + rel, data, name not in NOT_LOADED))
    settings = web_settings(a.source)
    write(os.path.join(a.out, "config", "web.json"), settings)
    files.append(("config/web.json", "/config/web.json", settings, True))
    files.sort()

    listing = {"files": [{"url": url + "?v=" + digest(data)[:12], "path": url.split("/", 1)[1], "target": target,
                          "bytes": len(data), **({} if loaded else {"skip": True})}
                         for url, target, data, loaded in files]}
    listing_bytes = (json.dumps(listing, indent=1) + "\n").encode()

    program = {name: read(os.path.join(a.program, name)) for name in ("ovrelund.js", "ovrelund.wasm")}
    scripts = {name: read(os.path.join(here, name)) for name in ("boot.js", "events.js")}
    h = hashlib.sha256()
    for part in (listing_bytes, scripts["boot.js"], scripts["events.js"], read(os.path.join(here, "index.html")), read(os.path.join(here, "sw.js")),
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
    write(os.path.join(a.out, "index.html"), read(os.path.join(here, "index.html")).replace(b"@VERSION@", version.encode()))
    shutil.copy(os.path.join(here, "manifest.webmanifest"), os.path.join(a.out, "manifest.webmanifest"))
    for name in icons:
        write(os.path.join(a.out, "icons", name), read(os.path.join(here, "icons", name)))
    shell = ["./", "index.html", "boot.js?v=" + version, "events.js?v=" + version, "ovrelund.js?v=" + version, "ovrelund.wasm?v=" + version,
             "assets.json?v=" + version, "manifest.webmanifest"] + ["icons/" + n for n in icons]
    sw = read(os.path.join(here, "sw.js")).replace(b"@VERSION@", version.encode())
    sw = sw.replace(b"@SHELL@", json.dumps(shell).encode())
    write(os.path.join(a.out, "sw.js"), sw)
    write(os.path.join(a.out, "version.txt"), (version + "\n").encode())

    # What a first visit moves over the wire, compressed, for a phone (high-resolution art) and a
    # screen at scale 1: the shell and the assets the page loads.
    shell_bytes = sum(gz(read(os.path.join(a.out, p.split("?")[0]))) for p in shell if p != "./")
    names = {f[0] for f in files}
    def chosen(high):
        total = 0
        for url, _, data, loaded in files:
            if not loaded:
                continue
            base, ext = os.path.splitext(url)
            if base.endswith("_2x"):
                if not high:
                    continue
            elif high and (base + "_2x" + ext) in names:
                continue
            total += gz(data)
        return total
    program_gz = gz(program["ovrelund.wasm"]) + gz(program["ovrelund.js"])
    print("site %s in %s: program %.2f MB compressed; first visit %.2f MB (high-resolution), %.2f MB (scale 1)" % (
        version, a.out, program_gz / 1e6, (shell_bytes + chosen(True)) / 1e6, (shell_bytes + chosen(False)) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
