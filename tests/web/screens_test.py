#!/usr/bin/env python3
"""The page draws what the window build draws: the title screen and a new studio's dashboard,
reached by the same driver lines in both, on the window's screen (640 x 960 device pixels, the
"_2x" art), compared within a tolerance that absorbs the two renderers' text smoothing and the
title's idle animation but not a missing or misplaced object, a wrong colour or a wrong scale."""
import os
import tempfile

import pictures
from player import Player, Program
from webtest import WINDOW, Page, run

# Measured between the two builds: text edges and the idle animation move a few per cent of the
# pixels and no 32 x 32 block by much; a button gone or moved moves a block by far more.
MOST_CHANGED = 0.02
WORST_BLOCK = 56

# The same launch for both: offline, one random seed, one clock.
NOW = "2024-05-01T10:00:00"
LAUNCH = ["--offline", "--seed", "7", "--now", NOW]

# Each screen: the steps that reach it from an empty store, the same for both builds.
SCREENS = {
    "title": lambda p: p.to_title(),
    "dashboard": lambda p: (p.to_title(), p.name_studio("Studio Nine")),
}


def window_pictures(opts, work):
    """The window build's pictures of the screens, drawn now from this tree with SDL's dummy
    video driver (as tests/scripts/sdl_screens.sh draws them)."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    shots = {}
    for name, reach in SCREENS.items():
        docs = tempfile.mkdtemp(dir=work)
        with Program(os.path.join(opts.bin, "ovrelund"), "--drive", "--documents", docs, *LAUNCH, env=env) as game:
            player = Player(game)
            reach(player)
            shots[name] = os.path.join(work, f"window-{name}.png")
            answer = player.cmd("shot " + shots[name])
            assert (answer["width"], answer["height"]) == (640, 960), answer
    return shots


def test(opts, pages):
    with tempfile.TemporaryDirectory(prefix="ovrelund-screens-") as work:
        window = window_pictures(opts, work)
        compare(opts, pages, window)


def compare(opts, pages, window):
    page = Page(opts, screen=WINDOW)
    pages.append(page)
    failures = []
    for name, reach in SCREENS.items():
        # Each screen from an empty store, as the window build's are.
        page.browser.navigate("about:blank")
        page.browser.call("Storage.clearDataForOrigin", {"origin": page.site.origin, "storageTypes": "all"})
        page.open("drive&offline&seed=7&now=" + NOW)
        reach(page.player)
        web = page.still_picture()
        d = pictures.difference(web, window[name])
        print(f"{name}: {d['changed']:.2%} of the pixels changed, worst block {d['worst_block']}")
        if d["changed"] > MOST_CHANGED or d["worst_block"] > WORST_BLOCK:
            kept = os.path.join(opts.keep, f"web-{name}-vs-window.png")
            pictures.side_by_side(web, window[name], kept)
            failures.append(f"{name} differs from the window build ({d}); page | window | difference: {kept}")
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    run("web screens", test)
