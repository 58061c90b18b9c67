#!/usr/bin/env python3
"""The page draws what the window build draws: the title screen, a new studio's dashboard and a
returning studio's dashboard with six apps on sale, reached from the same store by the same
driver lines in both, with the same settings of the build, on the window's screen (640 x 960 device pixels, the
"_2x" art), compared within a tolerance that absorbs the two renderers' text smoothing and the
title's idle animation but not a missing or misplaced object, a wrong colour or a wrong scale."""
import os
import tempfile

import pictures
import studio
from player import Player, Program
from webtest import WINDOW, Page, run

# Measured between the two builds: text edges and the idle animation move a few per cent of the
# pixels and no 32 x 32 block by much; a button gone or moved moves a block by far more.
MOST_CHANGED = 0.02
WORST_BLOCK = 56

# The same launch for both: offline, one random seed, one clock.
NOW = "2024-05-01T10:00:00"
LAUNCH = ["--offline", "--seed", "7", "--now", NOW]



def returning(p):
    p.to_title()
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 3000, "the dashboard")
    p.settle(1500)


# Each screen: the save it starts from (none: an empty store) and the steps that reach it, the
# same for both builds. The returning studio's apps do not sell, so no coin falls at random.
SCREENS = {
    "title": (None, lambda p: p.to_title()),
    "dashboard": (None, lambda p: (p.to_title(), p.name_studio("Studio Nine"))),
    "studio": (lambda opts: studio.busy_studio(opts, apps=6, conversion=0, name="Fjord Works"), returning),
}


def window_pictures(opts, work):
    """The window build's pictures of the screens, drawn now from this tree with SDL's dummy
    video driver (as tests/scripts/sdl_screens.sh draws them)."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
    shots = {}
    for name, (save, reach) in SCREENS.items():
        docs = tempfile.mkdtemp(dir=work)
        if save:
            with open(os.path.join(docs, "settings.json"), "w") as f:
                f.write(save(opts))
        with Program(os.path.join(opts.bin, "ovrelund"), "--drive", "--documents", docs, "--config",
                     studio.web_config_path(opts), *LAUNCH, env=env) as game:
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
    failures = []
    site = None
    for name, (save, reach) in SCREENS.items():
        # Each screen from its own store, as the window build's are: a browser of its own, since
        # a page's last writes to its storage may still land after a clear of that storage.
        page = Page(opts, screen=WINDOW, site=site)
        pages.append(page)
        site = page.site
        if save:
            studio.put_save(page, save(opts))
        page.open("drive&offline&seed=7&now=" + NOW)
        reach(page.player)
        web = page.still_picture()
        d = pictures.difference(web, window[name])
        print(f"{name}: {d['changed']:.2%} of the pixels changed, worst block {d['worst_block']}")
        if d["changed"] > MOST_CHANGED or d["worst_block"] > WORST_BLOCK:
            kept = os.path.join(opts.keep, f"web-{name}-vs-window.png")
            pictures.side_by_side(web, window[name], kept)
            failures.append(f"{name} differs from the window build ({d}); page | window | difference: {kept}")
        page.browser.close()  # done with; its site serves the next
    assert not failures, "\n".join(failures)


if __name__ == "__main__":
    run("web screens", test)
