#!/usr/bin/env python3
"""Draws docs/screenshots/web.png: the game in a phone's browser (390 x 844 at a pixel ratio of
2, headless Chromium), a studio with a few apps selling on its dashboard, scaled to the phone's
CSS size for the README. Run after `make web` and `make build`:
    python3 tests/web/readme_picture.py [--out FILE]"""
import io
import os

from PIL import Image

import studio
from webtest import PHONE, Page, options


TITLES = ["Rain Radar", "Snow Day", "Pocket Piano", "Tide Clock", "Moss Notes", "Fjord Maps"]


def main():
    opts = options()
    out = os.path.join(opts.source, "docs", "screenshots", "web.png")
    with Page(opts, screen=PHONE) as page:
        studio.put_save(page, studio.busy_studio(opts, apps=6, name="Fjord Works", titles=TITLES))
        page.open("drive&offline&seed=3&now=2024-05-01T10:00:00")
        p = page.player
        p.to_title()
        p.cmd("tap play")
        p.wait_for(lambda: p.scene() == "m_menu", 5000, "the dashboard")
        p.settle(6000)  # a few sales come in
        shot = Image.open(io.BytesIO(page.still_picture()))
    shot.resize((PHONE["width"], PHONE["height"]), Image.LANCZOS).save(out, optimize=True)
    print(out)


if __name__ == "__main__":
    main()
