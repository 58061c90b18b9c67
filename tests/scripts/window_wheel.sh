#!/bin/bash
# The mouse wheel in the window build: over the shop's list it scrolls the list, three notches
# down move the rows up by three steps; while a balloon covers the screen it scrolls nothing.
source "$(dirname "$0")/../support/driver_script.sh" "$@"
needs_window "window wheel"
docs="$work"

# A studio at level 30, so that the shop offers more rows than its list shows at once.
printf 'wait 6000\ntap play\nwait 1000\ntype Tess\nenter\nwait 1000\ntap option1\nwait 4500\nquit\n' |
  "$game" --headless --offline --documents "$docs" > /dev/null
"$game" --decode-save "$docs/settings.json" > "$docs/plain.json"
python3 - "$docs/plain.json" <<'PY'
import json, sys
save = json.load(open(sys.argv[1]))
save.update({"player.level": 30, "player.tutorial": 6})
json.dump(save, open(sys.argv[1], "w"))
PY
"$game" --encode-save "$docs/plain.json" > "$docs/settings.json"

python3 - "$game" "$docs" <<'PY'
import sys
from driver_session import Session

game, docs = sys.argv[1], sys.argv[2]
g = Session(game, "--drive", docs, "--seed", "3", "--offline")
cmd, close_balloons = g.cmd, g.close_balloons

def top_of(name):
    for o in cmd("objects")["objects"]:
        if o["id"] == name:
            return o["bounds"][1]
    raise SystemExit(f"no {name} on the screen")

for line in ["wait 6000", "tap play", "wait 1500"]:
    cmd(line)
close_balloons()
assert cmd("scene")["scene"] == "m_menu", cmd("scene")
cmd("tap tab_shop")
cmd("wait 1400")
assert cmd("scene")["overlays"] == ["ov_tutorial"], cmd("scene")
assert cmd("wheel veil -3")["scrolled"] is False, "a list under a balloon must not scroll"
close_balloons()
objects = cmd("objects")["objects"]
first = next(o["id"] for o in objects
             if o["id"].startswith("item") and o["id"][4:].isdigit() and o["bounds"][1] > 250)
y0 = top_of(first)
assert cmd("wheel shop_list -3")["scrolled"] is True
y1 = top_of(first)
assert abs((y0 - y1) - 120) < 1, (y0, y1)
assert cmd("wheel shop_list 3")["scrolled"] is True
assert abs(top_of(first) - y0) < 1
g.quit()
print("window wheel: ok")
PY
