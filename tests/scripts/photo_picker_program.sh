#!/bin/bash
# The photo picker as the program offers it, not as a test sets it up: a new studio's first app
# takes a wide picture from an album as its icon. The driver's album, storage and pick commands
# work in `ovrelund --headless`; the icon is saved at the pixel size it is drawn at (90 points,
# 180 pixels on the default screen), and in both builds it is the picture's centre square, not
# the whole picture squeezed, cut to the icon's shape (its corners clear).
source "$(dirname "$0")/../support/driver_script.sh" "$@"

python3 - "$game" "$work" <<'PY'
import os, subprocess, sys
from driver_session import NEW_STUDIO, WINDOWLESS, Session, has_window
from png_file import read_png, write_png

game, work = sys.argv[1], sys.argv[2]
album = os.path.join(work, "album")
os.makedirs(album)

# A wide picture: red, green and blue thirds. Its centre square is all green.
write_png(os.path.join(album, "wide.png"), 300, 100,
          lambda x, y: (220, 0, 0) if x < 100 else (0, 200, 0) if x < 200 else (0, 0, 220))

def run(mode):
    if mode == "--drive" and not has_window(game):
        return None
    docs = os.path.join(work, mode)
    os.makedirs(docs)
    g = Session(game, mode, docs, "--seed", "11", "--offline", stderr=subprocess.PIPE,
                env=dict(os.environ, **WINDOWLESS))
    cmd = g.cmd

    assert cmd("album " + album)["album"] is True
    cmd("storage ask")
    g.run(*NEW_STUDIO)
    g.close_balloons()
    cmd("tap newapp"); cmd("wait 400")
    cmd("tap title"); cmd("type Wide Eye"); cmd("enter"); cmd("wait 1000")
    g.close_balloons()
    cmd("tap next"); cmd("wait 1000")
    g.close_balloons()
    assert cmd("scene")["scene"] == "ov_appwiz3"
    assert not cmd("pick wide.png", ok=False)["ok"]  # the picker is not open yet
    cmd("tap icon"); cmd("wait 100")
    cmd("pick wide.png"); cmd("wait 100")
    assert cmd("get player.appphotoID")["value"] is not None
    icons = [f for f in os.listdir(docs) if f.startswith("app") and f.endswith(".png")]
    assert icons, os.listdir(docs)
    g.quit()
    return read_png(os.path.join(docs, icons[0]))

def check(mode, drawn):
    w, h, px = drawn
    assert (w, h) == (180, 180), (mode, w, h)
    # Inside the icon shape every pixel is the picture's middle third: green, no red or blue.
    for x, y in [(90, 90), (40, 90), (140, 90), (90, 40), (90, 140), (30, 60), (150, 120)]:
        r, g, b, a = px(x, y)
        assert a > 200 and g > 150 and r < 60 and b < 60, (mode, (x, y), (r, g, b, a))
    # The mask's corners hide the picture.
    for x, y in [(1, 1), (178, 1), (1, 178), (178, 178)]:
        assert px(x, y)[3] < 30, (mode, (x, y), px(x, y))

check("--headless", run("--headless"))
drawn = run("--drive")
if drawn is None:
    print("photo picker: the window part skipped (this build has no window)")
else:
    check("--drive", drawn)
print("photo picker: ok")
PY
