#!/usr/bin/env python3
"""Draws the web app's icons from the game's own art (tools/art/svg/: the title's laptop and the
star) and renders them with rsvg-convert (Debian: librsvg2-bin). The PNGs are committed, so a
build needs no renderer: run this again after changing the art.

    python3 platform/web/site/icons/make_icons.py
"""
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "..", "..", "..", "tools", "art", "svg")


def inner(name, x, y, w, h):
    text = open(os.path.join(ART, name + ".svg")).read()
    view = re.search(r'viewBox="([^"]+)"', text).group(1)
    body = text[text.index(">") + 1:text.rindex("</svg>")]
    return f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{view}">{body}</svg>'


def icon(maskable):
    # Maskable icons are cut to a circle or a squircle: full-bleed colour, the picture in the middle 80%.
    k = 0.8 if maskable else 1.0
    o = (1 - k) * 256
    bg = '<rect width="512" height="512" fill="#06a9ff"/>' if maskable else \
        '<rect x="16" y="16" width="480" height="480" rx="104" fill="#06a9ff"/>'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">' + bg +
            f'<g transform="translate({o} {o}) scale({k})">' +
            '<circle cx="256" cy="250" r="170" fill="#ffffff" opacity="0.18"/>' +
            inner("title_laptop", 96, 170, 320, 224) + inner("icon_star", 306, 72, 120, 120).replace("#ffffff", "#ffd60a") + '</g></svg>')


def main():
    for name, maskable, size in (("icon-192.png", False, 192), ("icon-512.png", False, 512),
                                 ("icon-maskable-512.png", True, 512)):
        src = os.path.join(HERE, name.replace(".png", ".svg"))
        with open(src, "w") as f:
            f.write(icon(maskable))
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", os.path.join(HERE, name), src],
                       check=True)
        os.remove(src)


if __name__ == "__main__":
    main()
