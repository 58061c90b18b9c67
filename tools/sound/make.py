#!/usr/bin/env python3
"""Synthesises every sound of the game with sox into assets/.

    python3 tools/sound/make.py          # all sounds
    python3 tools/sound/make.py coin     # only those whose file name contains a word

Needs sox with MP3 output (Debian: sox, libsox-fmt-mp3). "alarm.caf", the sound of the
daily reminder, is written by sox's own CAF writer as 16-bit PCM.
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import effects  # noqa: E402
import music  # noqa: E402
from synth import Work, encode  # noqa: E402

RECIPES = {**effects.RECIPES, **music.RECIPES}

# Sounds heard on every touch or every counted point stay quieter than the rest.
PEAK_DB = {"sfx_keyboard1.mp3": -9, "sfx_addxp.mp3": -9, "sfx_slide.mp3": -6, "sfx_beep2.mp3": -5,
           "sfx_beep3.mp3": -5, "track_main.mp3": -5, "track_game.mp3": -5}


def make(name):
    work = Work()
    try:
        wav = RECIPES[name](work)
        # Music gets a little more room than the short effects; all of it is mono.
        encode(wav, os.path.join(ROOT, "assets", name), 80 if name.startswith("track_") else 64, PEAK_DB.get(name, -3))
    finally:
        work.close()
    return name


def main(words):
    chosen = [n for n in RECIPES if not words or any(w in n for w in words)]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for name in pool.map(make, chosen):
            print("made", name)


if __name__ == "__main__":
    main(sys.argv[1:])
