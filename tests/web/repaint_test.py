#!/usr/bin/env python3
"""Painting only what changed gives the page exactly the picture painting everything gives, pixel
for pixel, on a phone of pixel ratio 3: after every step of a played sequence (tests/support/
repaint_steps.py: the loading bar, slides, an overlay over its blurred backdrop, falling icons,
lists dragged, typing) the page paints the whole screen afresh over its picture and not one pixel
may change."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))

import repaint_steps  # noqa: E402
import studio  # noqa: E402
from webtest import Page, run  # noqa: E402

PHONE3 = {"width": 390, "height": 844, "scale": 3}


def test(opts, pages):
    page = Page(opts, screen=PHONE3)
    pages.append(page)
    studio.put_save(page, studio.encode(opts, repaint_steps.studio_save()))
    page.open(f"drive&offline&seed=5&now={repaint_steps.NOW}")
    checked = []

    def check(what):
        a = page.player.cmd("repaint")
        assert a["differing"] == 0, f"{what}: {a['differing']} of {a['pixels']} pixels differ, within {a['where']}"
        checked.append(what)

    repaint_steps.play(page.player.cmd, check)
    print(f"{len(checked)} pictures painted where they changed, each the whole picture to the pixel")


if __name__ == "__main__":
    run("web repaint", test)
