#!/usr/bin/env python3
"""Draws every image of the game as SVG and renders each to PNG: plain, _2x and _4x.

    python3 tools/art/make.py            # write tools/art/svg/, render assets/, write the manifest
    python3 tools/art/make.py --svg-only # only write the SVG sources
    python3 tools/art/make.py NAME...    # redo only images whose name contains one of the words

Images named "art/..." land in assets/art/, the loading images in assets/.
Rendering uses rsvg-convert (Debian: librsvg2-bin) with the game's own font file
from assets/, found through tools/art/fonts.conf.
"""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import svgkit  # noqa: E402
import backgrounds, icons, room, symbols, people, balloons, shopicons, titleroom, particles, tokens  # noqa: E402,E401

MODULES = [backgrounds, icons, room, symbols, people, balloons, shopicons, titleroom, particles, tokens]


def collect():
    images = {}

    def add(name, w, h, body):
        if name in images:
            raise SystemExit(f"drawn twice: {name}")
        images[name] = (w, h, svgkit.doc(w, h, body))

    for module in MODULES:
        module.draw(add)
    return images


def svg_path(name):
    return os.path.join(HERE, "svg", name.replace("art/", "").replace(".png", ".svg"))


# The display picks "_2x" at a content scale of 2 or 3 and "_4x" from 4 (big phones, tablets).
SCALES = (1, 2, 4)


def png_paths(name):
    plain = os.path.join(ROOT, "assets", name)
    return [plain] + [plain[:-4] + f"_{k}x.png" for k in SCALES[1:]]


def render(name, w, h):
    env = dict(os.environ, FONTCONFIG_FILE=os.path.join(HERE, "fonts.conf"))
    src = svg_path(name)
    for out, k in zip(png_paths(name), SCALES):
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(w * k), "-h", str(h * k), "-o", out, src],
                       check=True, env=env)


def main(argv):
    svg_only = "--svg-only" in argv
    words = [a for a in argv if not a.startswith("--")]
    images = collect()
    os.makedirs(os.path.join(HERE, "svg"), exist_ok=True)
    chosen = [n for n in images if not words or any(w in n for w in words)]
    for name in chosen:
        with open(svg_path(name), "w", encoding="utf-8") as f:
            f.write(images[name][2])
    if not words:
        # The manifest is what the game and its test rely on: every image, by the name the code uses.
        with open(os.path.join(HERE, "manifest.txt"), "w", encoding="utf-8") as f:
            f.write("".join(n + "\n" for n in sorted(images)))
        stale = set(os.listdir(os.path.join(HERE, "svg"))) - {os.path.basename(svg_path(n)) for n in images}
        for old in stale:
            os.remove(os.path.join(HERE, "svg", old))
    if svg_only:
        return
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(lambda n: render(n, images[n][0], images[n][1]), chosen))
    print(f"rendered {len(chosen)} images")


if __name__ == "__main__":
    main(sys.argv[1:])
